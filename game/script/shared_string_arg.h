#pragma once
// The string parameters of one command share a buffer: a parameter for
// which nothing at all is left of the line is not read and keeps the text
// of the one before (empty before the first).
class CSCRIPT;

class SharedStringArg {
 public:
  // The reader's result, or the kept text's length when nothing was left.
  int Read(const char*& cursor, const CSCRIPT& script);
  // As StringArg and NameArg (command_args.h): a failure records its error
  // kind and returns false.
  bool Text(const char*& cursor, CSCRIPT& script);
  bool Name(const char*& cursor, CSCRIPT& script);

  const char* text() const { return buffer_; }

 private:
  char buffer_[256] = {};
};
