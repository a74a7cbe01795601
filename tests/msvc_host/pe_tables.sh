# Reading a PE image's import and export tables with the mingw objdump; sourced by the checks of
# this folder. Each function prints one entry a line.
objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}

# pe_imports IMAGE: "DLL<TAB>NAME" for every import ("DLL<TAB>#ORDINAL" for one by ordinal).
pe_imports() {
  "$objdump" -p "$1" | awk -F'\t' '
    /^\tDLL Name: / { dll = substr($2, 11); next }
    /^\tvma:/ { next }
    /^$/ { dll = ""; next }
    dll != "" && $2 ~ /^[0-9a-f]+$/ {
      n = split($3, parts, " ")
      if (n >= 2 && parts[2] != "<none>") print dll "\t" parts[2]; else print dll "\t#" parts[1]
    }'
}

# pe_exports IMAGE: every exported name.
pe_exports() {
  "$objdump" -p "$1" | awk '
    /^\[Ordinal\/Name Pointer\] Table/ { on = 1; next }
    on && /^$/ { on = 0 }
    on && /^\t\[ *[0-9]+\] / { sub(/^\t\[ *[0-9]+\] /, ""); print }'
}

# table_names TABLE DLL: the names the table lists for DLL.
table_names() {
  awk -v dll="$2" '!/^#/ && NF >= 3 && $1 == dll { print $3 }' "$1"
}
