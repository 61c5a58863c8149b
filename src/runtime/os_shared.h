// The parts of the operating-system seam that every platform shares, and
// the calls each platform's files define for the one table in os.cpp.
#pragma once

#include "runtime/os.h"

namespace twinsift::os {

// discard_from done with plain reads into a scratch buffer.
IoResult DiscardByReading(IoResult (*read_at)(Handle, std::uint64_t, unsigned char*, std::size_t),
                          Handle handle, std::uint64_t offset);

// Each platform's calls (os_posix.cpp and console_posix.cpp, or
// os_windows.cpp and console_windows.cpp), as the table names them.
namespace system {

PathKind KindOfPath(const char* name);
int OpenRead(const char* name, Handle* handle);
int OpenOwnRead(const char* name, Handle* handle);
int Create(const char* name, const char* keep_apart_from, Handle* handle);
IoResult ReadAt(Handle handle, std::uint64_t offset, unsigned char* into, std::size_t size);
IoResult DiscardFrom(Handle handle, std::uint64_t offset);
IoResult Write(Handle handle, const unsigned char* bytes, std::size_t size);
int OpenJournal(const char* name, Handle* handle);
void ExplainRefusal(const char* name, Refusal* refusal);
IoResult Append(Handle handle, const unsigned char* bytes, std::size_t size);
int Cut(Handle handle, std::uint64_t size);
int Sync(Handle handle);
int SyncDirectory();
IoResult ReadInput(unsigned char* into, std::size_t size);
IoResult ReadKey(unsigned char* key);
int Close(Handle handle);
bool IsTerminal(Handle handle);
bool FileOfHandle(Handle handle, FileId* id);
bool FileOfName(const char* name, FileId* id);
bool ScreenTakesUtf8();
bool GuardStandardChannels();
void InstallBreakHandler();
Break TakeBreak();
int ClearTerminal();
bool IsClosedReader(int error);
void EndForClosedReader();

}  // namespace system

}  // namespace twinsift::os
