#!/usr/bin/env bash
# Fails when a file of src/ includes a folder of src/ above its own, or when src/ holds a folder
# the order below does not place: a new folder has to be given its layer here.
set -euo pipefail

# The folders of src/, top to bottom. Each may include itself and the folders below it.
layers=(editor panels modulation_ui gridview ui processor fonts presets modulation dsp)

src="${1:?usage: check_layers.sh <path to src>}"
cd "$src"

declare -A rank
for i in "${!layers[@]}"; do
    rank[${layers[$i]}]=$i
done

failures=0
for entry in *; do
    if [[ ! -d $entry ]]; then
        echo "src/$entry: a file outside the layer folders"
        failures=$((failures + 1))
    elif [[ -z ${rank[$entry]+placed} ]]; then
        echo "src/$entry/: a folder the layer order does not place (add it to ${BASH_SOURCE[0]})"
        failures=$((failures + 1))
    fi
done

while IFS=: read -r file line included; do
    own=${file%%/*}
    [[ -n ${rank[$own]+placed} ]] || continue # reported above
    if [[ -z ${rank[$included]+placed} ]]; then
        echo "src/$file:$line: includes \"$included/\", a folder the layer order does not place"
        failures=$((failures + 1))
    elif ((rank[$included] < rank[$own])); then
        echo "src/$file:$line: $own includes $included, a layer above it"
        failures=$((failures + 1))
    fi
done < <(grep -r -n -o -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' --include='*.h' --include='*.cpp' . |
    sed -E 's|^\./||; s|^([^:]+):([0-9]+):.*"([^"/]+)/$|\1:\2:\3|')

if ((failures > 0)); then
    echo "$failures include(s) or folder(s) break the layering: ${layers[*]} (top to bottom)"
    exit 1
fi
echo "src/ keeps its layers: ${layers[*]} (top to bottom)"
