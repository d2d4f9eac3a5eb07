// A C++ stream buffer over a file opened through stdio, so that the report
// reads and writes the files it opened itself (any name, on any system) as
// streams. The file stays the caller's to close.
#pragma once

#include <cstdio>
#include <streambuf>
#include <vector>

namespace kalvor {

class CFileBuffer : public std::streambuf {
 public:
  explicit CFileBuffer(std::FILE* file);
  CFileBuffer(const CFileBuffer&) = delete;
  CFileBuffer& operator=(const CFileBuffer&) = delete;
  // What is still pending goes to the file.
  ~CFileBuffer() override;

 protected:
  // Reading: the next block; the end of the stream at the file's end or
  // on a read error, which std::ferror then tells.
  int_type underflow() override;
  // Writing: a failed write fails the stream.
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  bool WritePending();

  std::FILE* m_file;
  std::vector<char> m_in, m_out;
};

}  // namespace kalvor
