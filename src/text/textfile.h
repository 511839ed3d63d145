// The three file functions every loader opens, tests and deletes its files with.
#pragma once

#include "platform/files.h"

#include <memory>
#include <string>
#include <string_view>

namespace cb {

using TextStream = platform::TextStream;
using TextStreamPtr = std::unique_ptr<TextStream>;

// Open modes as the loaders name them.
inline constexpr int kForReading = 1;
inline constexpr int kForWriting = 2; // replaces the file as a whole when the stream is closed
inline constexpr int kForAppending = 8;

// True when a file (not a folder) exists at path.
bool DoesFileExist(std::string_view path);

// Opens path in mode (1, 2 or 8) when it exists or create is true. Otherwise shows
// "File <path> not found" with an OK button and returns no stream.
TextStreamPtr OpenTextFileOrWarn(std::string_view path, int mode, bool create);

// Deletes the file when it exists, read-only or not; says nothing either way.
void DeleteFileIfExists(std::string_view path);

// Every line of a file, or nothing (and no message) when it cannot be read.
std::vector<std::string> ReadAllLines(std::string_view path);

} // namespace cb
