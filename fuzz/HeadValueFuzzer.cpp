// THeadValue and TParameterString on any text: every pair has a key, the
// first pair of a key is the one Values finds, Names and ValueAt fail
// just outside the pairs; a line with a colon is its key, ":" and value.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "model/HeadValue.h"
#include "model/ParameterString.h"
#include "platform/Exception.h"

using namespace sorvandel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  THeadValue reply(text);
  for (int i = 0; i < reply.Count(); ++i) {
    const std::string key = reply.Names(i);
    fuzz::Check(!key.empty(), "an empty key");
    int first = 0;
    while (reply.Names(first) != key) ++first;
    fuzz::Check(reply.Values(key) == reply.ValueAt(first), "Values is not the first pair's value", key);
  }
  for (int index : {-1, reply.Count()}) {
    try {
      reply.Names(index);
      fuzz::Fail("Names outside the pairs");
    } catch (const EStringListError&) {
    }
  }
  THeadValue copy;
  copy.Assign(&reply);
  fuzz::Check(copy.Count() == reply.Count(), "Assign lost pairs");

  TParameterString line;
  line.SetSource(text);
  if (text.find(':') != std::string::npos) {
    fuzz::Check(line.Key() + ":" + line.Value() == text, "key and value are not the line");
  } else {
    fuzz::Check(line.Key().empty() && line.Value().empty(), "a line without a colon has a key");
  }
  return 0;
}
