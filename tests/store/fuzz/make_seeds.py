# Writes the seed inputs of the store's fuzz targets, one folder per target under OUT_DIR:
#   table/             a sound small table (schema ID int32, NAME text; three records; an index
#                      t_K over ID) in fuzz_table's input layout, plain and compressed
#   table_header/      the data file's header of that table and of the cache's two tables
#   position_entries/  the data file's counts and size (16 bytes), then that table's entries
#   index_catalog/     the cache's two catalogs
#   index_file/        an overlay of a bucket with a chain of two nodes, in fuzz_index_file's layout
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

def header(stored, fields):
    out = struct.pack('<III', stored, 0, len(fields))
    for type_code, field in fields:
        out += struct.pack('<I', type_code) + name(field)
    return out

def write(folder, label, data):
    os.makedirs(folder, exist_ok=True)
    open(os.path.join(folder, 'seed_' + label), 'wb').write(data)

DIRECTORY_COLUMNS = [(3, 'ID'), (5, 'PATHNAME'), (5, 'SHORTPATHNAME'), (3, 'PARENTID'), (3, 'CREATIONTIME')]
FILE_COLUMNS = [(5, 'FILENAME'), (5, 'SHORTFILENAME'), (3, 'ATTR'), (4, 'SIZE'), (3, 'PATHID'), (5, 'MD5'),
                (3, 'CRC32'), (3, 'Q32')]

rows = [(1, 'A'), (7, 'NAME'), (0, 'C:\\')]
out = sys.argv[1]
for compressed in (True, False):
    label = 'compressed' if compressed else 'plain'
    # fuzz_table takes the form from the low bit of the first byte: the stored count says it.
    dat = bytearray(header(len(rows) + (0 if compressed else 1), [(3, 'ID'), (5, 'NAME')]))
    pxx = bytearray()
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
    write(os.path.join(out, 'table'), label, part(bytes(dat)) + part(bytes(pxx)) + part(catalog) + part(overlay) + tail)
    counts = struct.pack('<IIII', len(rows), 0, len(header(0, [(3, 'ID'), (5, 'NAME')])), len(dat))
    write(os.path.join(out, 'position_entries'), label, counts + bytes(pxx))
write(os.path.join(out, 'table_header'), 'small', header(3, [(3, 'ID'), (5, 'NAME')]))
write(os.path.join(out, 'table_header'), 'directories', header(0, DIRECTORY_COLUMNS))
write(os.path.join(out, 'table_header'), 'files', header(0, FILE_COLUMNS))
for table, columns in (('fsc_dir', ['PATHNAME', 'SHORTPATHNAME', 'ID', 'PARENTID']),
                       ('fsc_fil', ['FILENAME', 'SHORTFILENAME', 'PATHID'])):
    catalog = b''.join(struct.pack('<H', 0x6E) + name(table + '_' + c) + name(c) for c in columns)
    write(os.path.join(out, 'index_catalog'), table, catalog)
b = bucket('7')
overlay = struct.pack('<II', 1, 65537)  # head -> node 65537 -> node 65536, each link to an older node
write(os.path.join(out, 'index_file'), 'chain',
      struct.pack('<I', b * 8)[:3] + bytes([len(overlay) // 8]) + overlay + struct.pack('<II', 3, 0xFFFFFFFF) +
      struct.pack('<II', 2, 65536))
