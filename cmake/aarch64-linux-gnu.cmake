# Cross build for arm64 (the phones' processor) on a Debian machine with multiarch:
# the arm64 libraries live beside the native ones under /usr/lib/aarch64-linux-gnu.
#   cmake -S . -B build-arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# scripts/cross arm64 installs the compiler, the libraries and qemu, and runs the result.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")

# Tests and test discovery run the arm64 binaries under user-mode emulation; the emulated loader
# finds the multiarch libraries from the real root.
find_program(PEARLSEA_QEMU qemu-aarch64)
if(PEARLSEA_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PEARLSEA_QEMU})
endif()

# Only the libraries really used are recorded (Bullet's package also offers dynamics and soft
# bodies, which the game never calls), so the binary's needed list is the package's list.
set(CMAKE_EXE_LINKER_FLAGS_INIT -Wl,--as-needed)
