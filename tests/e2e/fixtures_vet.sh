#!/usr/bin/env bash
# End to end for the fixture models under tests/fixtures/models (services
# without operations, shared streaming inputs, examples without core values,
# a stream service that uses its sibling's types, a service whose package
# name is one the example file imports too): generated the same way as
# the bundled samples, they must compile and vet too.
#
#   fixtures_vet.sh <smelter> <source dir> <work dir>
set -euo pipefail

smelter="$1"
src="$2"
work="$3"
. "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"

# go_vet.sh reads the models of <source>/models/apis: give it a source tree
# whose models are the fixtures.
tree="$work/source"
fresh_dir "$tree"
mkdir -p "$tree/tests" "$tree/models"
# A copy, not a link: generated packages must never land in the source tree.
cp -R "$src/tests/sdk" "$tree/tests/sdk"
ln -s "$src/scripts" "$tree/scripts"
ln -s "$src/tests/fixtures/models" "$tree/models/apis"
exec "$src/tests/e2e/go_vet.sh" "$smelter" "$tree" "$work"
