#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A file's bytes as they are on disk; a file that cannot be read gives none.
std::string ReadBytes(const std::filesystem::path& file);

// Replaces the file's content by exactly these bytes.
void WriteBytes(const std::filesystem::path& file, std::string_view bytes);
