/*
 * Writes JSON object text as it goes: each typed member call appends a quoted key and its value to
 * one string, and Text wraps that string in braces. Nested objects and arrays are copied in as the
 * text they hold at the time of the call, so later changes to them do not appear.
 */
#include "Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace clock_face {

namespace {

std::string Quoted(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

}  // namespace

void JsonObject::Key(std::string_view key) {
  // A separator goes before every member except the first.
  if (!members_.empty()) members_ += ", ";
  members_ += Quoted(key) + ": ";
}

JsonObject& JsonObject::Int(std::string_view key, std::int64_t value) {
  Key(key);
  members_ += std::to_string(value);
  return *this;
}

JsonObject& JsonObject::Float(std::string_view key, float value) {
  Key(key);
  // JSON has no infinities or NaN.
  if (!std::isfinite(value)) {
    members_ += "null";
    return *this;
  }
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  members_.append(text, end);
  return *this;
}

JsonObject& JsonObject::Bool(std::string_view key, bool value) {
  Key(key);
  members_ += value ? "true" : "false";
  return *this;
}

JsonObject& JsonObject::String(std::string_view key, std::string_view utf8) {
  Key(key);
  members_ += Quoted(utf8);
  return *this;
}

JsonObject& JsonObject::Object(std::string_view key, const JsonObject& value) {
  Key(key);
  members_ += value.Text();
  return *this;
}

JsonObject& JsonObject::Array(std::string_view key, const std::vector<JsonObject>& values) {
  Key(key);
  members_ += "[";
  // An empty vector gives [].
  for (std::size_t i = 0; i < values.size(); ++i) members_ += (i ? ", " : "") + values[i].Text();
  members_ += "]";
  return *this;
}

}  // namespace clock_face
