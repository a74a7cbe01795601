# Writes seed inputs for fuzz_table: a sound small table (schema ID int32, NAME text; three
# records; an index t_K over ID) in the target's input layout, plain and compressed.
# Usage: python3 make_seeds.py OUT_DIR
import os, struct, sys

def name(s):
    b = s.encode('utf-16-le')
    return struct.pack('<I', len(b)) + b

def varint(v):
    groups = []
    while True:
        groups.append(v & 0x7F)
        v >>= 7
        if not v:
            break
    groups.reverse()
    return bytes((g << 1) | (1 if i < len(groups) - 1 else 0) for i, g in enumerate(groups))

def bucket(text):
    h = 0
    for u in text.encode('utf-16-le')[::2] + b'\0':
        h = (h * 37 + u) & 0xFFFFFFFF
    return h & 0xFFFF

def part(b):
    return struct.pack('<H', len(b)) + b

rows = [(1, 'A'), (7, 'NAME'), (0, 'C:\\')]
out = sys.argv[1]
os.makedirs(out, exist_ok=True)
for compressed in (True, False):
    header = struct.pack('<III', len(rows), 0, 2) + struct.pack('<I', 3) + name('ID') + struct.pack('<I', 5) + name('NAME')
    if not compressed:  # the target takes the form from the low bit of the first byte
        header = struct.pack('<III', len(rows) + 1, 0, 2) + header[12:]
    dat, pxx = bytearray(header), bytearray()
    for rid, text in rows:
        pxx += struct.pack('<I', len(dat))
        utf8 = text.encode('utf-8')
        if compressed:
            dat += b'\0' + varint(rid) + varint(len(utf8)) + utf8
        else:
            dat += b'\0' + struct.pack('<I', rid) + struct.pack('<H', len(utf8)) + utf8
    catalog = struct.pack('<H', 0x6E) + name('t_K') + name('ID')
    b = bucket('7')
    overlay = struct.pack('<I', b * 8) + struct.pack('<II', 1, 65536)
    tail = struct.pack('<II', 2, 0xFFFFFFFF)
    seed = part(bytes(dat)) + part(bytes(pxx)) + part(catalog) + part(overlay) + tail
    open(os.path.join(out, 'seed_%s' % ('compressed' if compressed else 'plain')), 'wb').write(seed)
