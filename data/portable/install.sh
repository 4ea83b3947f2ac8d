#!/bin/sh
# Installs linfunc from the unpacked linfunc-VERSION-linux-x86_64 folder this
# script sits at the top of, or removes it again.
#
#   ./install.sh                  for this user; as root, for everyone
#   ./install.sh --prefix DIR     into DIR/bin and DIR/share
#   ./install.sh --uninstall      removes what the install put there
#
# For one user the program goes to ~/.local/bin, the menu entry, icons,
# metadata and licences to ${XDG_DATA_HOME:-~/.local/share}, and the manual
# pages to ~/.local/share/man, where man looks once ~/.local/bin is on PATH.
# As root everything goes under /usr/local. Every file and every folder the
# install makes is written to share/linfunc/installed-files, and --uninstall
# removes exactly those, the folders only when they are empty. A copy of this
# script stays beside that list, so the unpacked folder may be deleted.
set -eu

usage() {
    cat <<'EOF'
Использование: install.sh [--prefix КАТАЛОГ] [--uninstall]
Usage: install.sh [--prefix DIR] [--uninstall]

Ставит linfunc для себя (~/.local), а от root — для всех (/usr/local).
Installs linfunc for yourself (~/.local), or as root for everyone (/usr/local).

  --prefix DIR   ставить в DIR/bin и DIR/share / install into DIR/bin, DIR/share
  --uninstall    удалить то, что поставлено / remove what was installed
  --help         эта справка / this help
EOF
}

# say RUSSIAN ENGLISH
say() { printf '%s\n%s\n' "$1" "$2"; }
# die RUSSIAN ENGLISH [STATUS]
die() {
    printf 'install.sh: %s\ninstall.sh: %s\n' "$1" "$2" >&2
    exit "${3:-1}"
}

prefix=
uninstall=0
while [ $# -gt 0 ]; do
    case $1 in
        --prefix)
            if [ $# -lt 2 ] || [ -z "$2" ]; then
                die "после --prefix нужен каталог" "--prefix needs a folder" 2
            fi
            prefix=$2
            shift 2
            ;;
        --prefix=?*) prefix=${1#--prefix=}; shift ;;
        --uninstall) uninstall=1; shift ;;
        -h | --help) usage; exit 0 ;;
        *) die "неизвестный параметр «$1», см. --help" "unknown option '$1', see --help" 2 ;;
    esac
done

given_prefix=$prefix
if [ -n "$prefix" ] || [ "$(id -u)" -eq 0 ]; then
    prefix=${prefix:-/usr/local}
    case $prefix in /*) ;; *) prefix=$(pwd -P)/$prefix ;; esac
    while [ "${prefix%/}" != "$prefix" ]; do prefix=${prefix%/}; done
    bindir=$prefix/bin
    datadir=$prefix/share
    mandir=$prefix/share/man
    # Files for everyone must be readable by everyone, whatever root's umask.
    [ "$(id -u)" -ne 0 ] || umask 022
    where=${prefix:-/}
else
    [ -n "${HOME:-}" ] || die "не задана переменная HOME" "HOME is not set"
    # A relative XDG_DATA_HOME is not valid and is ignored, as desktops do.
    case ${XDG_DATA_HOME:-} in
        /*) datadir=$XDG_DATA_HOME ;;
        *) datadir=$HOME/.local/share ;;
    esac
    bindir=$HOME/.local/bin
    mandir=$HOME/.local/share/man
    where=$HOME
fi
manifest=$datadir/linfunc/installed-files

# ensure_dir DIR: makes DIR and its missing parents, printing "d PATH" for
# each one made, outermost first.
ensure_dir() {
    [ -d "$1" ] && return 0
    ensure_dir "$(dirname "$1")"
    mkdir "$1"
    printf 'd %s\n' "$1"
}

# remove_listed LIST: removes the files LIST names and then, newest first, the
# folders it names that are empty; the list itself goes first, since it lies
# in one of those folders.
remove_listed() {
    entries=$(awk '/^[fd] / { line[++n] = $0 } END { for (i = n; i > 0; i--) print line[i] }' "$1")
    rm -f "$1"
    printf '%s\n' "$entries" | while IFS= read -r entry; do
        case $entry in
            "f "*) rm -f "${entry#f }" ;;
            "d "*) rmdir "${entry#d }" 2>/dev/null || true ;;
        esac
    done
}

# Caches are brought up to date only where they already exist: a cache made
# here would outlive the uninstall, and without one the desktop reads the
# folders themselves.
refresh_caches() {
    if [ -f "$datadir/applications/mimeinfo.cache" ] && command -v update-desktop-database >/dev/null 2>&1; then
        update-desktop-database -q "$datadir/applications" >/dev/null 2>&1 || true
    fi
    if [ -f "$datadir/icons/hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null 2>&1; then
        gtk-update-icon-cache -q -f -t "$datadir/icons/hicolor" >/dev/null 2>&1 || true
    fi
}

if [ "$uninstall" -eq 1 ]; then
    [ -f "$manifest" ] ||
        die "linfunc здесь не установлен: нет $manifest" "linfunc is not installed here: no $manifest"
    remove_listed "$manifest"
    refresh_caches
    say "linfunc удалён из $where." "linfunc removed from $where."
    exit 0
fi

here=$(cd "$(dirname "$0")" && pwd -P)
[ -f "$here/bin/linfunc" ] ||
    die "рядом с install.sh нет bin/linfunc: распакуйте архив целиком" \
        "there is no bin/linfunc beside install.sh: unpack the whole archive"

# A new install replaces an earlier one in the same place.
[ ! -f "$manifest" ] || remove_listed "$manifest"

# The list is written as the install goes, so that a failed install can be
# undone, and takes its final name only at the end.
log=$manifest.part
made=$(ensure_dir "$(dirname "$manifest")")
printf '%s\n' "# made by install.sh; install.sh --uninstall removes these" >"$log"
[ -z "$made" ] || printf '%s\n' "$made" >>"$log"
finished=0
undo() {
    [ "$finished" -eq 1 ] && return 0
    [ -f "$log" ] && remove_listed "$log"
    die "установка не удалась, всё поставленное убрано" "the install failed and has been undone"
}
trap undo EXIT
trap 'exit 1' HUP INT TERM

# target PATH: notes PATH in the list and makes room for it.
target() {
    ensure_dir "$(dirname "$1")" >>"$log"
    printf 'f %s\n' "$1" >>"$log"
    rm -f "$1"
}

# copy_tree FROM TO: every file under FROM to the same place under TO.
copy_tree() {
    [ -d "$1" ] || return 0
    find "$1" ! -type d | LC_ALL=C sort | while IFS= read -r file; do
        target "$2${file#"$1"}"
        cp "$file" "$2${file#"$1"}"
    done
}

# The program's path as one word of an Exec line: quoted when it holds a
# character the desktop entry format reserves (", `, $ and \ escaped inside
# the quotes), % doubled, and every \ doubled once more for the string
# escapes of the file itself.
exec_word() {
    case $1 in
        *[!A-Za-z0-9/._+,:@=-]*)
            printf '"%s"' "$(printf '%s' "$1" | sed -e 's/[\\"`$]/\\&/g' -e 's/%/%%/g')" | sed 's/\\/\\\\/g'
            ;;
        *) printf '%s' "$1" ;;
    esac
}

target "$bindir/linfunc"
cp "$here/bin/linfunc" "$bindir/linfunc"
chmod a+x "$bindir/linfunc"

# The entries start the program by its full path: ~/.local/bin need not be
# on PATH.
program=$(exec_word "$bindir/linfunc")
for entry in "$here"/share/applications/*.desktop; do
    [ -f "$entry" ] || continue
    dest=$datadir/applications/${entry##*/}
    target "$dest"
    LINFUNC_EXEC=$program awk '
        /^Exec=/ {
            n = split(substr($0, 6), word, " ")
            line = "Exec="
            replaced = 0
            for (i = 1; i <= n; i++) {
                if (!replaced && word[i] == "linfunc") { word[i] = ENVIRON["LINFUNC_EXEC"]; replaced = 1 }
                line = line (i > 1 ? " " : "") word[i]
            }
            print line
            next
        }
        { print }' "$entry" >"$dest"
done

copy_tree "$here/share/metainfo" "$datadir/metainfo"
copy_tree "$here/share/icons" "$datadir/icons"
copy_tree "$here/share/man" "$mandir"
copy_tree "$here/share/doc/linfunc" "$datadir/doc/linfunc"
copy_tree "$here/share/licenses/linfunc" "$datadir/licenses/linfunc"

copy=$datadir/linfunc/install.sh
target "$copy"
cp "$here/install.sh" "$copy"

mv "$log" "$manifest"
finished=1
refresh_caches

again="sh '$copy' --uninstall"
[ -z "$given_prefix" ] || again="sh '$copy' --prefix '$where' --uninstall"
say "linfunc установлен: $bindir/linfunc, в меню — «Исследование линейной функции»." \
    "linfunc installed: $bindir/linfunc, in the menu as «Исследование линейной функции»."
case ":${PATH:-}:" in
    *":$bindir:"*) ;;
    *) say "Каталога $bindir нет в PATH: запускайте из меню или по полному пути." \
        "$bindir is not on PATH: start it from the menu or by its full path." ;;
esac
say "Удаление: $again" "To remove it: $again"
