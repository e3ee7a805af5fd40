#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace clock_face {

// A JSON object written as members are added, in that order.
class JsonObject {
 public:
  JsonObject& Int(std::string_view key, std::int64_t value);
  // The shortest text that reads back as the same single-precision value.
  JsonObject& Float(std::string_view key, float value);
  JsonObject& Bool(std::string_view key, bool value);
  JsonObject& String(std::string_view key, std::string_view utf8);
  JsonObject& Object(std::string_view key, const JsonObject& value);
  JsonObject& Array(std::string_view key, const std::vector<JsonObject>& values);
  std::string Text() const { return "{" + members_ + "}"; }

 private:
  void Key(std::string_view key);
  std::string members_;
};

}  // namespace clock_face
