// JSON written as it goes, so that no document is held whole.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kalvor {

class CJsonWriter {
 public:
  explicit CJsonWriter(std::ostream& out) : m_out(out) {}
  virtual ~CJsonWriter() {}
  // Inside an object each value needs its Key first.
  void Key(const std::string& name);
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // Text of any bytes: what is not UTF-8 is read as Windows-1251.
  void String(const std::string& text);
  void Number(double value);  // shortest form that reads back the same
  void Number(long long value);
  void Optional(const std::optional<double>& value);  // null when empty
  void Bool(bool value);
  void Null();

 private:
  void Separate();
  void Quoted(const std::string& text);
  std::ostream& m_out;
  std::vector<bool> m_first;  // per open container: no value written yet
  bool m_afterKey = false;
};

}  // namespace kalvor
