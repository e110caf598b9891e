# Sourced by the build scripts: sets `launcher` to the CMake options that put a
# compiler cache in front of the compilers, when the machine has one. Its
# entries ignore the folder a tree is built in, so clones and worktrees of the
# project share them (debug information then names the first folder's sources
# only for objects taken from the cache).
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    export CCACHE_NOHASHDIR=1
fi
