#!/bin/sh
# Checks that each twinsift.exe runs on Windows 7: it may import only from
# the system's KERNEL32.dll, ADVAPI32.dll (a file's owner) and the C
# runtime msvcrt.dll, and none of the functions that those DLLs gained
# after Windows 7.
#   windows_imports.sh EXE...
set -eu
objdump=x86_64-w64-mingw32-objdump
command -v $objdump >/dev/null || { echo "windows_imports.sh needs $objdump (Debian: binutils-mingw-w64-x86-64)" >&2; exit 1; }

# KERNEL32 functions of Windows 8 and later, among them every one that the
# MinGW-w64 runtime and libstdc++ are known to call where they can.
newer_than_7='
AddDllDirectory
CopyFile2
CreateFile2
CreateFileMappingFromApp
GetCurrentPackageFullName
GetCurrentPackageId
GetCurrentThreadStackLimits
GetOverlappedResultEx
GetSystemTimePreciseAsFileTime
InitializeSynchronizationBarrier
MapViewOfFileFromApp
PrefetchVirtualMemory
QueryUnbiasedInterruptTimePrecise
RemoveDllDirectory
SetDefaultDllDirectories
SetThreadDescription
GetThreadDescription
VirtualAlloc2
WaitOnAddress
WakeByAddressAll
WakeByAddressSingle
'
status=0
for exe in "$@"; do
  imports=$($objdump -p "$exe" | awk '
    /^\tDLL Name: / { dll = $3 }
    dll != "" && /^\t[0-9a-f]+[ \t]+[0-9]+[ \t]+[A-Za-z_]/ { print dll, $3 }')
  [ -n "$imports" ] || { echo "$exe: no import table found"; exit 1; }
  dlls=$(echo "$imports" | awk '{ print $1 }' | sort -u | paste -sd ' ')
  for dll in $dlls; do
    case $dll in
      KERNEL32.dll | ADVAPI32.dll | msvcrt.dll) ;;
      *) echo "$exe imports from $dll, which Windows 7 may lack"; status=1 ;;
    esac
  done
  for function in $newer_than_7; do
    if echo "$imports" | awk '{ print $2 }' | grep -qx "$function"; then
      echo "$exe imports $function, which Windows 7 lacks"
      status=1
    fi
  done
  [ $status = 0 ] && echo "$exe: imports only from $dlls, nothing newer than Windows 7"
done
exit $status
