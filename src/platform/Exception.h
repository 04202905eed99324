// The error classes of the platform layer. Every error carries its message as
// a Shift_JIS byte string, which the shell shows as it is.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace sorvandel {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// The message to show for an error: the program's own error's Shift_JIS
// message, or what() of any other.
inline std::string ExceptionMessage(const std::exception& error) {
  if (const auto* ours = dynamic_cast<const Exception*>(&error)) return ours->Message();
  return error.what();
}

// A text that does not convert to the wanted type.
class EConvertError : public Exception {
  using Exception::Exception;
};

// A string list read at an index it does not have.
class EStringListError : public Exception {
  using Exception::Exception;
};

// An index outside a string or array.
class ERangeError : public Exception {
  using Exception::Exception;
};

// An integer operation that overflowed.
class EIntOverflow : public Exception {
  using Exception::Exception;
};

// A file that could not be created or written.
class EFCreateError : public Exception {
  using Exception::Exception;
};

// A file that could not be opened for reading.
class EFOpenError : public Exception {
  using Exception::Exception;
};

}  // namespace sorvandel
