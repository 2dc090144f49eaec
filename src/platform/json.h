// JSON documents for scripts: the well-kept nlohmann library, its object keys kept in the order
// they are set so that a document reads in the order of the report it stands for. The layers
// above include this header rather than the library's own.
#pragma once
#include <nlohmann/json.hpp>
#include <string>

using Json = nlohmann::ordered_json;

// The document as text, indented by two blanks and ended by a newline. A text value that is
// not valid UTF-8 (a note typed in an old code page) has its faulty bytes replaced by U+FFFD
// rather than refused.
inline std::string json_text(const Json& document) {
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}
