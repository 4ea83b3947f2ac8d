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
#
# What can go wrong midway leaves things as they were: the new files are
# copied beside their places first and moved into them only once all are
# copied, the earlier install's files kept until the new list is written. A
# file at one of those places that no install of ours put there is never
# replaced: the install refuses to start. --uninstall removes what it can,
# keeps the list of what is left and can be run again. A list is followed
# only when it and its folder belong to the user running this and no one
# else may write them, and only for paths under the install's own folders.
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
# paths LIST: the paths of a newline-separated list, indented, on stderr.
paths() { printf '%s' "$1" | sed 's/^/  /' >&2; }

nl='
'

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
    own_top=$prefix
    own_data=$prefix
else
    [ -n "${HOME:-}" ] || die "не задана переменная HOME" "HOME is not set"
    # A relative XDG_DATA_HOME is not valid and is ignored, as desktops do.
    case ${XDG_DATA_HOME:-} in
        /*) datadir=$XDG_DATA_HOME ;;
        *) datadir=$HOME/.local/share ;;
    esac
    while [ "${datadir%/}" != "$datadir" ]; do datadir=${datadir%/}; done
    home=$HOME
    while [ "${home%/}" != "$home" ]; do home=${home%/}; done
    bindir=$home/.local/bin
    mandir=$home/.local/share/man
    where=$HOME
    own_top=$home/.local
    own_data=$datadir
fi

# Where this script lies, then away from the folder it was started in: the
# folders below are all absolute now, and find must be able to come back
# to where it started, which a folder out of this user's reach won't let it.
here=$(cd "$(dirname "$0")" && pwd -P)
cd /
listdir=$datadir/linfunc
manifest=$listdir/installed-files
copy=$listdir/install.sh
again="sh '$copy' --uninstall"
[ -z "$given_prefix" ] || again="sh '$copy' --prefix '$where' --uninstall"

# own PATH: PATH lies in one of the install's own folders (the prefix, or
# ~/.local and the data folder), written plainly, without . or .. in it.
own() {
    case $1/ in
        /*) ;;
        *) return 1 ;;
    esac
    case $1/ in
        */./* | */../* | *//*) return 1 ;;
    esac
    case $1 in
        "$own_top" | "$own_top"/* | "$own_data" | "$own_data"/*) return 0 ;;
    esac
    return 1
}

# private PATH: PATH is no symbolic link, belongs to this user, and neither
# its group nor others may write it.
private() {
    [ ! -L "$1" ] && [ -e "$1" ] || return 1
    [ -n "$(find "$1" -prune -user "$(id -u)" ! -perm -020 ! -perm -002 -print)" ]
}

# read_list: the files and folders the list names, into list_files and
# list_dirs, one a line; refuses a list others could have written and one
# that names a path outside the install's folders.
read_list() {
    if ! [ -f "$manifest" ] || ! private "$manifest" || ! private "$listdir"; then
        ls -ld "$listdir" "$manifest" >&2 2>/dev/null || true
        die "список $manifest или его папка не ваши или открыты на запись другим: по такому списку ничего не делается. Если они ваши, закройте их (chmod go-w) и запустите снова." \
            "the list $manifest or its folder is not yours or others may write it: it is not followed. If both are yours, close them (chmod go-w) and run this again."
    fi
    list_files=
    list_dirs=
    while IFS= read -r line; do
        case $line in
            '' | '#'*) continue ;;
            'f '* | 'd '*) path=${line#? } ;;
            *) die "непонятная строка в $manifest: «$line»; по списку ничего не делается" \
                "a line of $manifest not understood: '$line'; the list is not followed" ;;
        esac
        own "$path" ||
            die "список $manifest называет путь вне $own_top и $own_data: «$path»; по такому списку ничего не делается" \
                "the list $manifest names a path outside $own_top and $own_data: '$path'; it is not followed"
        case $line in
            'f '*) list_files=$list_files$path$nl ;;
            *) list_dirs=$list_dirs$path$nl ;;
        esac
    done <"$manifest"
}

# reversed LIST: the lines of LIST, last first.
reversed() { printf '%s' "$1" | awk '{ line[NR] = $0 } END { for (i = NR; i > 0; i--) print line[i] }'; }

# listed PATH LIST: LIST has the line PATH.
listed() {
    case $nl$2 in
        *"$nl$1$nl"*) return 0 ;;
    esac
    return 1
}

# present PATH: something, even a dangling link, is at PATH.
present() { [ -e "$1" ] || [ -L "$1" ]; }

# write_list FILES DIRS: the list, written beside its place and then moved
# there, so that a failure keeps the list that was.
write_list() {
    list_new=$manifest.new-$$
    {
        printf '%s\n' "# made by install.sh; install.sh --uninstall removes these"
        printf '%s' "$2" | sed 's/^/d /'
        printf '%s' "$1" | sed 's/^/f /'
    } >"$list_new" || { rm -f "$list_new"; return 1; }
    chmod 644 "$list_new" && mv -f "$list_new" "$manifest" || { rm -f "$list_new"; return 1; }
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
    present "$manifest" ||
        die "linfunc здесь не установлен: нет $manifest" "linfunc is not installed here: no $manifest"
    read_list
    left=
    while IFS= read -r file; do
        [ -n "$file" ] && [ "$file" != "$copy" ] || continue
        ! present "$file" || rm -f "$file" || true
        ! present "$file" || left=$left$file$nl
    done <<EOF
$list_files
EOF
    # The list and this script's copy go last, once nothing else is left.
    if [ -z "$left" ]; then
        ! present "$copy" || rm -f "$copy" || true
        ! present "$copy" || left=$copy$nl
    fi
    [ -n "$left" ] || rm -f "$manifest" || true
    kept_dirs=
    while IFS= read -r dir; do
        [ -n "$dir" ] || continue
        [ ! -d "$dir" ] || [ -L "$dir" ] || rmdir "$dir" 2>/dev/null || true
        [ ! -d "$dir" ] || kept_dirs=$dir$nl$kept_dirs
    done <<EOF
$(reversed "$list_dirs")
EOF
    refresh_caches
    if [ -z "$left" ] && ! present "$manifest"; then
        say "linfunc удалён из $where." "linfunc removed from $where."
        exit 0
    fi
    if [ -z "$left" ]; then
        # Only the list itself is in the way; rm said why.
        left=$manifest$nl
    else
        listed "$copy" "$list_files" && ! listed "$copy" "$left" && left=$left$copy$nl
        write_list "$left" "$kept_dirs" ||
            say "Список не удалось сократить; в $manifest остались и удалённые пути, это не мешает." \
                "The list could not be shortened; $manifest still names removed paths too, which does no harm."
    fi
    echo "install.sh: не удалось удалить / could not remove:" >&2
    paths "$left"
    die "остальное удалено. Что осталось, записано в $manifest; когда эти файлы можно будет удалить, запустите снова: $again" \
        "the rest is removed. What is left is listed in $manifest; once those files can be removed, run again: $again"
fi

[ -f "$here/bin/linfunc" ] ||
    die "рядом с install.sh нет bin/linfunc: распакуйте архив целиком" \
        "there is no bin/linfunc beside install.sh: unpack the whole archive"

# An earlier install in the same place is replaced; its list says which of
# the files in the way are ours.
old_files=
old_dirs=
had_list=0
if present "$manifest"; then
    read_list
    old_files=$list_files
    old_dirs=$list_dirs
    had_list=1
fi

# What this run has done, for the undo: the folders it made, the files it
# has copied beside their places, the earlier ones it has kept aside, and
# those it has replaced.
made_dirs=
staged=
kept=
replaced=
finished=0
new_name() { printf '%s.linfunc-new-%s' "$1" "$$"; }
old_name() { printf '%s.linfunc-old-%s' "$1" "$$"; }

undo() {
    [ "$finished" -eq 0 ] || return 0
    set +e
    stuck=
    while IFS= read -r file; do
        [ -n "$file" ] || continue
        if listed "$file" "$kept"; then
            # Still there under both names when it was not replaced yet.
            if listed "$file" "$replaced" || ! present "$file"; then
                mv -f "$(old_name "$file")" "$file" || stuck=$stuck$file$nl
            else
                rm -f "$(old_name "$file")"
            fi
        elif listed "$file" "$replaced"; then
            rm -f "$file" || stuck=$stuck$file$nl
        fi
        rm -f "$(new_name "$file")" || stuck=$stuck$(new_name "$file")$nl
    done <<EOF
$(reversed "$staged")
EOF
    [ -z "${list_new:-}" ] || rm -f "$list_new"
    while IFS= read -r dir; do
        [ -z "$dir" ] || rmdir "$dir" 2>/dev/null
    done <<EOF
$(reversed "$made_dirs")
EOF
    if [ -n "$stuck" ]; then
        echo "install.sh: не удалось вернуть / could not put back:" >&2
        paths "$stuck"
        die "установка не удалась, и эти файлы не удалось вернуть как было; поправьте их вручную" \
            "the install failed, and these files could not be put back as they were; mend them by hand"
    fi
    if [ "$had_list" -eq 1 ]; then
        die "установка не удалась; прежняя установка осталась как была" \
            "the install failed; the earlier install is left as it was"
    fi
    die "установка не удалась; ничего не поставлено" "the install failed; nothing is installed"
}
trap undo EXIT
trap 'exit 1' HUP INT TERM

# each_file ACTION: ACTION SOURCE TARGET KIND for every file the install
# puts in place, KIND being program, entry (a menu entry to rewrite) or file.
each_file() {
    "$1" "$here/bin/linfunc" "$bindir/linfunc" program
    for entry in "$here"/share/applications/*.desktop; do
        [ -f "$entry" ] || continue
        "$1" "$entry" "$datadir/applications/${entry##*/}" entry
    done
    each_in_tree "$1" "$here/share/metainfo" "$datadir/metainfo"
    each_in_tree "$1" "$here/share/icons" "$datadir/icons"
    each_in_tree "$1" "$here/share/man" "$mandir"
    each_in_tree "$1" "$here/share/doc/linfunc" "$datadir/doc/linfunc"
    each_in_tree "$1" "$here/share/licenses/linfunc" "$datadir/licenses/linfunc"
    "$1" "$here/install.sh" "$copy" file
}

# each_in_tree ACTION FROM TO: every file under FROM, to the same place
# under TO. The list of files is taken whole first: a find that fails must
# fail the install, which a pipe would hide.
each_in_tree() {
    [ -d "$2" ] || return 0
    tree_files=$(find "$2" ! -type d) ||
        die "не удалось прочесть $2" "could not read $2"
    tree_files=$(printf '%s\n' "$tree_files" | LC_ALL=C sort)
    while IFS= read -r tree_file; do
        [ -n "$tree_file" ] || continue
        "$1" "$tree_file" "$3${tree_file#"$2"}" file
    done <<EOF
$tree_files
EOF
}

# check_target SOURCE TARGET KIND: notes TARGET in targets, and in
# theirs when something is there that the earlier install did not put there.
targets=
theirs=
check_target() {
    targets=$targets$2$nl
    if present "$2"; then
        if [ -L "$2" ] || ! [ -f "$2" ] || ! listed "$2" "$old_files"; then
            theirs=$theirs$2$nl
        fi
    fi
}
each_file check_target
if [ -n "$theirs" ]; then
    echo "install.sh: эти файлы поставлены не install.sh / these files were not put there by install.sh:" >&2
    paths "$theirs"
    echo "install.sh: они не тронуты; уберите или переименуйте их и запустите install.sh снова." >&2
    echo "install.sh: they are left alone; move or rename them and run install.sh again." >&2
    exit 1
fi


# ensure_dir DIR: makes DIR and its missing parents, noting each in
# made_dirs, outermost first.
ensure_dir() {
    [ -d "$1" ] && return 0
    ensure_dir "$(dirname "$1")" || return 1
    mkdir "$1" || return 1
    made_dirs=$made_dirs$1$nl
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
# The entries start the program by its full path: ~/.local/bin need not be
# on PATH.
program=$(exec_word "$bindir/linfunc")

# stage SOURCE TARGET KIND: the file, copied beside TARGET.
stage() {
    ensure_dir "$(dirname "$2")" || return 1
    stage_new=$(new_name "$2")
    if present "$stage_new"; then
        die "на месте временного файла уже что-то есть: $stage_new" "something is in the way of a temporary file: $stage_new"
    fi
    staged=$staged$2$nl
    case $3 in
        entry)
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
                { print }' "$1" >"$stage_new" || return 1
            ;;
        *) cp "$1" "$stage_new" || return 1 ;;
    esac
    [ "$3" != program ] || chmod a+x "$stage_new" || return 1
}

ensure_dir "$listdir"
# Only this user may change the list that later runs follow.
chmod go-w "$listdir"
private "$listdir" ||
    die "папка $listdir не ваша; список установки в ней оставлять нельзя" \
        "the folder $listdir is not yours; the install's list cannot be kept there"
each_file stage

# All is copied: each file moves into its place, an earlier one kept aside
# (as a second name where the file system allows) until the list is written.
while IFS= read -r file; do
    [ -n "$file" ] || continue
    if present "$file"; then
        ln "$file" "$(old_name "$file")" 2>/dev/null || mv -f "$file" "$(old_name "$file")"
        kept=$kept$file$nl
    fi
    mv -f "$(new_name "$file")" "$file"
    replaced=$replaced$file$nl
done <<EOF
$staged
EOF

# The list: the folders of the earlier install that are still there, those
# made now under the install's own folders, and every file.
dirs=
while IFS= read -r dir; do
    [ -z "$dir" ] || ! [ -d "$dir" ] || listed "$dir" "$dirs" || dirs=$dirs$dir$nl
done <<EOF
$old_dirs
EOF
while IFS= read -r dir; do
    [ -z "$dir" ] || ! own "$dir" || listed "$dir" "$dirs" || dirs=$dirs$dir$nl
done <<EOF
$made_dirs
EOF
write_list "$targets" "$dirs"
finished=1

# Past this point the new install stands; what is left of the old one is
# only tidied away.
while IFS= read -r file; do
    [ -z "$file" ] || rm -f "$(old_name "$file")" || true
done <<EOF
$kept
EOF
while IFS= read -r file; do
    [ -z "$file" ] || listed "$file" "$targets" || rm -f "$file" || true
done <<EOF
$old_files
EOF
refresh_caches

say "linfunc установлен: $bindir/linfunc, в меню — «Исследование линейной функции»." \
    "linfunc installed: $bindir/linfunc, in the menu as «Исследование линейной функции»."
case ":${PATH:-}:" in
    *":$bindir:"*) ;;
    *) say "Каталога $bindir нет в PATH: запускайте из меню или по полному пути." \
        "$bindir is not on PATH: start it from the menu or by its full path." ;;
esac
say "Удаление: $again" "To remove it: $again"
