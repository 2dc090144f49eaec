#!/bin/sh
# The model keeps no mutable state at namespace or file scope: every object its libraries define
# lies in read-only data (constexpr and const tables: .rodata, and .data.rel.ro for those that
# hold addresses), never in writable data (.data, .bss and their thread-local and small forms)
# where a run's state could hide. A const object whose value is made at start-up (a const
# std::string, a table built by a constructor that is not constexpr) lands in writable data too,
# so the model's constants are constexpr. Usage: check_model_state.sh LIBRARY...; prints each
# writable object and fails when there is one. The compiler's own entries (the exception
# handling's references, the sanitizers' markers) are not the model's.
status=0
for library in "$@"; do
    found=$(objdump -t -C "$library" 2>/dev/null |
        awk '$3 == "O" || $2 == "O" {
                 for (i = 1; i <= NF; ++i) if ($i == "O") { section = $(i + 1); break }
                 if (section ~ /^\.(rodata|data\.rel\.ro)/) next
                 if (section !~ /^(\.(data|bss|tdata|tbss|sdata|sbss)|\*COM\*)/) next
                 split($0, parts, "\t"); name = parts[2]; sub(/^[0-9a-f]+ +/, "", name)
                 sub(/^\.hidden +/, "", name); print name
             }' |
        grep -v -e 'DW\.ref\.' -e '__odr_asan' -e '__asan' -e '__ubsan' -e '__sancov' |
        sort -u)
    if [ -n "$found" ]; then
        echo "$(basename "$library"): writable data at namespace or file scope:"
        echo "$found" | sed 's/^/    /'
        status=1
    fi
done
[ $status -eq 0 ] && echo "no writable data in the $# model libraries"
exit $status
