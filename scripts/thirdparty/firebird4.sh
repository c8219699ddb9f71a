#!/usr/bin/env bash
# Firebird 4.0 for Linux as the tests run it: the server, its tools and its client library in a
# relocatable, stripped tree, packed as firebird4.tar.xz (top folder firebird4/).
#
#   bash scripts/thirdparty/firebird4.sh [--rebuild] SOURCE
#
# SOURCE is Firebird's source at a tag v4.0.x, as a tarball (as `git archive` packs it; the
# project keeps one at v4.0.7 in ../shared/firebird4/source/firebird-4.0.7-src.tar.xz) or as a
# folder. Prints the path of the packed tree: the one in ../shared, else the cache's (pieces.sh),
# else the one it builds into the cache; --rebuild builds even when one is there. As root it
# installs the Debian packages the build needs. JOBS (default 2) parallel jobs.
set -euo pipefail

MAJOR=4
source "$(dirname "${BASH_SOURCE[0]}")/firebird-tree.sh"
