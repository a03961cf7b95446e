#!/usr/bin/env bash
# Counts the preprocessed lines the compiler reads: for a few headers alone, and summed over every
# translation unit of a configured build (default build/dev). A measure of what the headers cost
# every build that does not depend on how busy the machine is.
#   bench/preprocessed-lines.sh [build dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}

for header in engine/core/Behaviour.h engine/core/Routine.h engine/core/Reflection.h; do
    lines=$(echo "#include \"$header\"" | g++ -std=c++20 -x c++ -E -I. - | wc -l)
    printf '%-28s %8d lines\n' "$header" "$lines"
done

# Each compile command with its output sent to stdout and without its dependency file.
ninja -C "$build" -t commands | grep -E ' -c [^ ]+\.cpp$' |
    sed -E 's/ -MD -MT [^ ]+ -MF [^ ]+//; s/ -o [^ ]+ / -E -o - /' >"$build/preprocess-commands.txt"
units=$(wc -l <"$build/preprocess-commands.txt")
total=$(cd "$build" && tr '\n' '\0' <preprocess-commands.txt |
        xargs -0 -P "$(nproc)" -I{} sh -c '{} | wc -l' | awk '{ s += $1 } END { print s }')
rm "$build/preprocess-commands.txt"
printf '%d translation units, %d preprocessed lines in all, %d on average\n' "$units" "$total" \
       $((total / units))
# Which units read the whole JSON library, from the dependencies of the last build.
json=$(ninja -C "$build" -t deps | awk '/^[^ ]/ { unit = $1 } /nlohmann\/json.hpp$/ { seen[unit] = 1 }
                                      END { print length(seen) }')
printf '%d of them read nlohmann/json.hpp in the last build\n' "$json"
