#!/usr/bin/env bash
# Layer checks: calls go down platform < engine < port < graphics < src, so
#  1. no file of a layer includes a header of a layer above it, nor of tools/,
#     tests/ or bench/ (those three may include anything);
#  2. inside src/, no file includes a header of a src/ folder above its own
#     folder in src_order below (a lower folder reaches a higher one through a
#     hook or table it owns and the higher one registers into);
#     the same inside src/petworld/ between its sub-folders;
#  3. with a build tree given, every source of a layer compiles with the
#     include folders of its own layer and the layers below it only (each
#     layer's target exposes its own folder; see zenthra_layer in CMakeLists.txt).
# Usage: tools/check_layers.sh [build-folder]. Prints each fault; exit 1 on any.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-}

layers=(platform engine port graphics src)
rank() {
    local i
    for i in "${!layers[@]}"; do
        if [[ ${layers[$i]} == "$1" ]]; then
            echo "$i"
            return
        fi
    done
    echo -1
}

faults=0
fault() {
    echo "layer check: $*" >&2
    faults=$((faults + 1))
}

# 1. Includes, as written: "layer/..." or <layer/...>, or a path relative to
# the including file ("../x.h") taken from that file's folder.
while IFS= read -r message; do
    fault "$message"
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' "${layers[@]}" \
    --include='*.h' --include='*.hpp' --include='*.inl' --include='*.c' --include='*.cpp' |
    awk -v order="${layers[*]}" '
        BEGIN { n = split(order, names, " "); for (i = 1; i <= n; ++i) rank[names[i]] = i }
        {
            file = $0; sub(/:.*/, "", file)
            rest = substr($0, length(file) + 2); line = rest; sub(/:.*/, "", line)
            target = rest; sub(/^[^"<]*["<]/, "", target); sub(/[">].*/, "", target)
            path = target
            if (target ~ /^\.\.?\//) {
                dir = file; sub(/\/[^\/]*$/, "", dir)
                k = split(dir "/" target, parts, "/"); m = 0
                for (i = 1; i <= k; ++i) {
                    if (parts[i] == "." || parts[i] == "") continue
                    if (parts[i] == "..") { if (m > 0) --m; continue }
                    kept[++m] = parts[i]
                }
                path = kept[1]; for (i = 2; i <= m; ++i) path = path "/" kept[i]
            }
            if (path !~ /\//) next
            top = path; sub(/\/.*/, "", top)
            own = file; sub(/\/.*/, "", own)
            if (top == "tools" || top == "tests" || top == "bench")
                print file ":" line " includes " target " (" top "/ is for programs, not layers)"
            else if ((top in rank) && rank[top] > rank[own])
                print file ":" line " includes " target ": " top " is above " own
        }')

# 2. The order of the folders of src/, lowest first. A pattern stands for a
# family of folders (the stages, the bosses). The loose files at the top of
# src/ (the program's entry point) and provisional/ (bodies for calls into
# subsystems not built yet, declared in their owners' headers) may include
# any folder. No stage or boss folder includes another one: what two of them
# share lives in a family folder of stage_kit/, below them all.
src_order=(core collision world player camera effect text hud figure object save
    enemy stage_module BossCommon stage_kit CartCommon 'stg*' 'Boss*' Cart stage event frontend petworld app)
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"src/' src \
    --include='*.h' --include='*.cpp' |
    awk -v order="${src_order[*]}" '
        function folder_rank(path,    parts, n, i) {
            n = split(path, parts, "/")
            if (n < 3) return -1  # a loose file at the top of src/
            for (i = 1; i <= count; ++i)
                if (parts[2] == names[i] || (names[i] ~ /\*$/ && index(parts[2], substr(names[i], 1, length(names[i]) - 1)) == 1))
                    return i
            return 0
        }
        BEGIN { count = split(order, names, " ") }
        {
            file = $0; sub(/:.*/, "", file)
            target = $0; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
            split(file, parts, "/")
            if (parts[2] == "provisional") next
            own = folder_rank(file); to = folder_rank(target)
            if (own == -1) next
            if (own == 0) { print "?\t" file " is in a folder that src_order does not name"; next }
            if (to == 0) { print "?\t" target " is in a folder that src_order does not name"; next }
            split(target, goal, "/")
            if (names[own] ~ /\*$/ && names[to] ~ /\*$/ && goal[2] != parts[2]) print "!\t" file " -> " target
            else if (to > own) print file " -> " target
        }' | sort -u)
while IFS= read -r line; do
    [[ -z $line ]] && continue
    if [[ $line == \?* ]]; then
        fault "${line#?$'\t'}"
    elif [[ $line == !* ]]; then
        fault "${line#!$'\t'} runs from one stage or boss folder into another (shared pieces go to a family of src/stage_kit/)"
    else
        fault "$line runs back up the order of src/ folders (src_order in $0)"
    fi
done <<<"$found"

# Inside a large src/ folder, the same rule between its sub-folders: no file
# includes a header of a sub-folder above its own in the folder's order (the
# lower one reaches the higher through a hook or table it owns), so no circle
# of files runs across its sub-folders. At the top of such a folder there is
# nothing but its README.md and at most one header of shared declarations,
# which any of its files may include and which includes none of them.
# Usage: check_sub_order FOLDER SHARED-HEADER SUB-FOLDER... (lowest first).
check_sub_order() {
    local folder=$1 shared=$2
    shift 2
    [[ -d $folder ]] || return 0
    local file
    while IFS= read -r file; do
        [[ -z $file ]] && continue
        fault "$file is a loose file at the top of $folder/ (only README.md and $shared may lie there)"
    done < <(find "$folder" -maxdepth 1 -type f ! -name README.md ! -name "$shared" | sort)
    local found line
    found=$({ grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$folder/" "$folder" \
        --include='*.h' --include='*.cpp' || true; } |
        awk -v folder="$folder" -v shared="$shared" -v order="$*" '
            # 0 for the shared header, 1 up for the sub-folders, -1 for a
            # sub-folder the order does not name.
            function sub_rank(path,    rest, n, parts, i) {
                rest = substr(path, length(folder) + 2)
                n = split(rest, parts, "/")
                if (n == 1) return rest == shared ? 0 : -2
                for (i = 1; i <= count; ++i)
                    if (parts[1] == names[i]) return i
                return -1
            }
            BEGIN { count = split(order, names, " ") }
            {
                file = $0; sub(/:.*/, "", file)
                target = $0; sub(/^[^"]*"/, "", target); sub(/".*/, "", target)
                own = sub_rank(file); to = sub_rank(target)
                if (own == -1) { print "?\t" file " is in a sub-folder that the order of " folder "/ does not name"; next }
                if (to == -1) { print "?\t" target " is in a sub-folder that the order of " folder "/ does not name"; next }
                if (to == -2) next  # a loose file, reported above
                if (to > own) print file " -> " target
            }' | sort -u)
    while IFS= read -r line; do
        [[ -z $line ]] && continue
        if [[ $line == \?* ]]; then
            fault "${line#?$'\t'}"
        else
            fault "$line runs back up the order of $folder/ sub-folders (check_sub_order in $0)"
        fi
    done <<<"$found"
}

# The pet world, lowest first: its shared state and entity table, texture
# lists and sounds, menu drawing, texts, the link, the kit the creature and
# the objects share, the creature, the garden save, the pet stage machinery
# (table, switch, camera, control task), the objects, toys and behaviours,
# then the places, and the module on top (src/petworld/README.md says what
# each holds).
check_sub_order src/petworld pet_activities.h world resources menu text link kit creature garden_save stage \
    objects al_toy behavior garden lobby stg_stadium stg_odekake stg_kinder stg_race stg_entrance stg_karate module

# 3. Include folders of each layer's sources, from the build's compile commands.
if [[ -n $build ]]; then
    commands=$build/compile_commands.json
    if [[ ! -f $commands ]]; then
        fault "$commands missing (configure the build first)"
    else
        # One line per layer and include folder its sources compile with.
        while IFS=$'\t' read -r layer dir; do
            own=$(rank "$layer")
            ((own >= 0)) || continue
            dir=$(realpath -m "$dir")
            case $dir in
            "$(realpath -m "$build")"/layer_include/*)
                shown=${dir##*/layer_include/}
                shown=${shown%%/*}
                if (($(rank "$shown") > own || $(rank "$shown") < 0)); then
                    fault "the sources of $layer see the include folder of $shown"
                fi
                ;;
            "$root" | "$root"/*)
                fault "the sources of $layer compile with -I${dir#"$root"/} (a layer sees only layer_include/<layer>)"
                ;;
            esac
        done < <(awk -F'"' -v root="$root/" '
            /"command":/ { command = $0 }
            /"file":/ {
                file = $4
                if (index(file, root) != 1) next
                layer = substr(file, length(root) + 1)
                sub(/\/.*/, "", layer)
                n = split(command, words, " ")
                for (i = 1; i <= n; ++i)
                    if (words[i] ~ /^-I/) print layer "\t" substr(words[i], 3)
            }' "$commands" | sort -u)
    fi
fi

if ((faults > 0)); then
    echo "layer check: $faults fault(s)" >&2
    exit 1
fi
echo "layer check: passed"
