// Internals of the tagged data file readers shared with the object reader: the limits of the
// file syntax and the message for a null argument.
#pragma once

namespace pv {

constexpr int kMaxTagValues = 16000;  // values one tag may hold
constexpr int kMaxTokenLength = 79;   // characters of one token
constexpr int kSkipChunk = 78;        // characters skipped at a time while searching a tag

// Shown, with the function's name, when a reader is given a null pointer.
inline constexpr char kNullArgument[] = "%s()の呼び出しで、\n引数にNULLが渡されました。";

}  // namespace pv
