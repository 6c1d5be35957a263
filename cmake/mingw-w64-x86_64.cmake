# Cross-compiling the Windows programs (64-bit) on Debian with MinGW-w64. The posix thread model
# gives std::thread and std::mutex, which the program and Qt use. Qt's own toolchain file loads
# this one (scripts/windows-build passes it as QT_CHAINLOAD_TOOLCHAIN_FILE) and adds the Qt for
# MinGW to the search paths.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
# Programs run here (moc, rcc come from QT_HOST_PATH); libraries and headers only from the target.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
