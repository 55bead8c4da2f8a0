#!/usr/bin/env bash
# Provisional bodies (src/provisional/*.cpp) stand in for
# parts that are not built yet. Each must stay the least body that keeps its
# caller correct: empty, a constant answer, or storage at its resting value.
# A body that moves the game on by itself is flow that no test can see and
# that vanishes when its owner is built, so this check refuses:
#  1. inside a function body, any assignment or increment (to a global, a
#     field, through a pointer), except a local's initialiser and filling the
#     result a pointer parameter points to ("*out = ...");
#  2. anywhere in the file, a call that makes state: task creation, the game's
#     or the low arena's allocation, malloc and new, installing a descriptor.
# Such flow belongs in its owner, or in the caller that must cope with the
# part being absent.
# Usage: tools/check_provisional.sh [file...] (default: the provisional files).
# Prints file:line of each fault; exit 1 on any.
set -euo pipefail
cd "$(dirname "$0")/.."

if (($# > 0)); then
    files=("$@")
else
    shopt -s nullglob
    files=(src/provisional/*.cpp)
    shopt -u nullglob
    # None left: every part has its owner's code.
    ((${#files[@]} > 0)) || exit 0
fi

# shellcheck disable=SC2016 # the awk program is single-quoted on purpose
awk '
    function fault(line, why) {
        printf "%s:%d: %s\n", FILENAME, line, why
        faults++
    }
    # The kind of block a "{" opens, from the text since the last statement end.
    function opens(text) {
        if (inbody > 0) return "b"
        if (kind[depth] == "i") return "i"
        if (text ~ /(^|[^A-Za-z0-9_])namespace([^A-Za-z0-9_]|$)/) return "n"
        if (text ~ /=/) return "i"
        if (text ~ /\)/) return "f"
        return "t"
    }
    # The names of the pointer parameters in a function head, as " a b ".
    function pointerParams(head,    list, parts, n, i, p) {
        list = " "
        sub(/^[^(]*\(/, "", head)
        sub(/\)[^)]*$/, "", head)
        n = split(head, parts, ",")
        for (i = 1; i <= n; ++i) {
            p = parts[i]
            if (p !~ /\*/) continue
            sub(/=.*/, "", p)
            gsub(/[^A-Za-z0-9_]+$/, "", p)
            if (match(p, /[A-Za-z_][A-Za-z0-9_]*$/)) list = list substr(p, RSTART) " "
        }
        return list
    }
    function checkStatement(text, line,    bare, target) {
        bare = text
        gsub(/==|!=|<=|>=|->/, " ", bare)
        if (bare !~ /=|\+\+|--/) return
        if (text !~ /^[ \t]*(return|else|do|case|throw)[^A-Za-z0-9_]/ &&
            text ~ /^[ \t]*((const|constexpr|volatile|unsigned|signed|struct)[ \t]+)*[A-Za-z_][A-Za-z0-9_:<>,]*[ \t*&]+(const[ \t]+)?[A-Za-z_][A-Za-z0-9_]*[ \t]*(\[[^]]*\])?[ \t]*(=[^=]|\{)/)
            return
        if (match(text, /^[ \t]*\*[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*=[^=]/)) {
            target = substr(text, RSTART, RLENGTH)
            gsub(/[^A-Za-z0-9_]/, "", target)
            if (index(params, " " target " ")) return
        }
        gsub(/^[ \t]+|[ \t]+$/, "", text)
        fault(line, "a provisional body assigns: " text)
    }
    FNR == 1 { depth = 0; inbody = 0; stmt = ""; body = ""; kind[0] = "n" }
    {
        code = $0
        gsub(/"([^"\\]|\\.)*"/, "\"\"", code)
        gsub(/\047([^\047\\]|\\.)*\047/, "0", code)
        sub(/\/\/.*/, "", code)
        if (code ~ /^[ \t]*#[ \t]*(include|pragma|undef|if|ifdef|ifndef|else|elif|endif)/) next
        sub(/^[ \t]*#[ \t]*define[ \t]+[A-Za-z0-9_]+(\([^)]*\))?/, "", code)
        sub(/\\[ \t]*$/, "", code)
        if (code ~ /(^|[^A-Za-z0-9_#])(TaskCreate|TaskAlloc|MemAlloc|MemCalloc|LowAlloc|LowCalloc|LowRealloc|malloc|calloc|realloc|ModuleDescriptorSet)[A-Za-z0-9_]*[ \t]*\(/ ||
            code ~ /(^|[^A-Za-z0-9_])(new[ \t(]|make_unique|make_shared)/)
            fault(FNR, "a provisional body makes state: " $0)
        for (i = 1; i <= length(code); ++i) {
            c = substr(code, i, 1)
            if (c == "{") {
                k = opens(stmt)
                if (k == "f") params = pointerParams(stmt)
                kind[++depth] = k
                if (k == "f") { inbody++; body = ""; bodyLine = FNR }
                else if (k == "b") { checkStatement(body, bodyLine); body = ""; bodyLine = FNR }
                stmt = ""
            } else if (c == "}") {
                if (inbody > 0) { checkStatement(body, bodyLine); body = ""; bodyLine = FNR }
                if (kind[depth] == "f") inbody--
                if (depth > 0) depth--
                stmt = ""
            } else if (inbody > 0) {
                if (body ~ /^[ \t]*$/) bodyLine = FNR
                if (c == ";") { checkStatement(body, bodyLine); body = "" }
                else body = body c
            } else {
                stmt = (c == ";") ? "" : stmt c
            }
        }
        if (inbody > 0) body = body " "
        else stmt = stmt " "
    }
    END { exit (faults > 0 ? 1 : 0) }
' "${files[@]}" || {
    echo "provisional check: a provisional body holds state or flow (see above)" >&2
    exit 1
}
