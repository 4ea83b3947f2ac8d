#!/usr/bin/env bash
# The portable program's promise to old systems, read off the file itself:
# no glibc symbol above 2.28, nothing of libgcc_s above GCC 8's (the
# compiler of glibc 2.28's Debian), no libstdc++ symbol at all (it is
# inside), only libraries that every desktop Linux has, and no path of the
# machine that built it.
# Usage: tst_baseline.sh PROGRAM BUILD_PATH...
set -euo pipefail
if [ $# -lt 2 ]; then
    echo "usage: $0 PROGRAM BUILD_PATH..." >&2
    exit 2
fi
program=$1
shift
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

symbols=$(objdump -T "$program")
top=$(grep -o 'GLIBC_[0-9][0-9.]*' <<<"$symbols" | sort -uV | tail -n 1)
too_new=$(awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^\(?GLIBC_[0-9]/) { v = $i; gsub(/[()]/, "", v); split(substr(v, 7), p, ".");
                 if (p[1] > 2 || (p[1] == 2 && p[2] > 28)) print v " " $NF } }' <<<"$symbols" | sort -u)
if [ -n "$too_new" ]; then
    fail "symbols above GLIBC_2.28: $(tr '\n' ' ' <<<"$too_new")"
else
    echo "ok: the highest glibc version needed is $top"
fi
# GCC 8's libgcc_s.so.1 ends at GCC_7.0.0.
gcc_new=$(awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^\(?GCC_[0-9]/) { v = $i; gsub(/[()]/, "", v); split(substr(v, 5), p, ".");
                 if (p[1] > 7) print v " " $NF } }' <<<"$symbols" | sort -u)
if [ -n "$gcc_new" ]; then
    fail "libgcc_s symbols newer than GCC 8's: $(tr '\n' ' ' <<<"$gcc_new")"
else
    echo "ok: the highest libgcc_s version needed is $(grep -o 'GCC_[0-9][0-9.]*' <<<"$symbols" | sort -uV | tail -n 1)"
fi
cxx=$(grep -E 'GLIBCXX_|CXXABI_' <<<"$symbols" | awk '{ print $NF }' | sort -u | head -n 5 || true)
if [ -n "$cxx" ]; then
    fail "symbols from the system's C++ library: $(tr '\n' ' ' <<<"$cxx")"
else
    echo "ok: nothing from the system's C++ library"
fi

# What the program defines for the system's libraries to see: only the
# linker's own markers, and the copies of a system library's own data that
# the loader makes for code linked in from a static archive
# (libxcb-cursor.a's of libxcb-render's xcb_render_id): the library's object,
# not the program's. A stand-in exported by mistake would replace the
# system's copy for every library in the process.
copied=$(objdump -R "$program" | awk '$2 == "R_X86_64_COPY" { sub(/@.*/, "", $3); print $3 }')
exported=$(awk '$2 == "g" && $4 != "*UND*" { print $NF }' <<<"$symbols" |
    grep -Ev '^(_end|_edata|__bss_start|_IO_stdin_used|_init|_fini)$' |
    grep -vxF -f <(echo "$copied") || true)
if [ -n "$exported" ]; then
    fail "the program exports $(tr '\n' ' ' <<<"$exported")"
else
    echo "ok: it exports nothing of its own"
fi

allowed='^(libc\.so\.6|libm\.so\.6|libdl\.so\.2|libpthread\.so\.0|librt\.so\.1|libgcc_s\.so\.1|ld-linux-x86-64\.so\.2|libX11\.so\.6|libX11-xcb\.so\.1|libxcb(-[a-z0-9-]+)?\.so\.[0-9]+|libxkbcommon(-x11)?\.so\.0|libfontconfig\.so\.1|libfreetype\.so\.6)$'
needed=$(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }')
[ -n "$needed" ] || fail "objdump found no NEEDED entries: not a dynamic program?"
# Qt's X platform needs libxcb-cursor, which many desktops leave out: it
# is inside the program.
others=$( (grep -Ev "$allowed" <<<"$needed"; grep -E '^libxcb-cursor\.' <<<"$needed") || true)
if [ -n "$others" ]; then
    fail "libraries a target system may lack: $(tr '\n' ' ' <<<"$others")"
else
    echo "ok: needs only $(tr '\n' ' ' <<<"$needed")"
fi
if objdump -p "$program" | grep -Eq '^ *(RPATH|RUNPATH) '; then
    fail "the program carries a run path: $(objdump -p "$program" | grep -E '^ *(RPATH|RUNPATH) ')"
fi

for path in "$@"; do
    if grep -qaF -- "$path" "$program"; then
        fail "the program names the build machine's $path: $(grep -aoF -- "$path" "$program" | head -n 1)"
    fi
done
[ "$failed" -eq 0 ] && echo "ok: no build-machine path in it"
exit "$failed"
