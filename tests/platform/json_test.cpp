// A document written as it is made, element by element, reads exactly as the library writes the
// same document whole: whatever its elements are, prototypes set anew or values made anew in the
// place of others, with keys and texts that need escaping.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/json.h"

namespace {

using Add = std::function<void(const Json&)>;

// One object whose keys change from element to element, as an object made anew in the place
// of another: the same number of keys in another order, other keys, other shapes, none.
void keys_changed(const Add& add) {
    Json element = Json::object();
    for (int i = 0; i < 300; ++i) {
        element.get_ref<Json::object_t&>().clear();
        switch (i % 4) {
        case 0:
            element["a"] = i;
            element["b"] = "x";
            break;
        case 1:
            element["b"] = i;
            element["a"] = nullptr;
            break;
        case 2:
            element["a"] = {{"b", i}};
            element["c"] = Json::array({Json{{"b", 1}}, Json::object(), Json::array()});
            break;
        case 3: break;
        }
        add(element);
    }
}

// Keys and texts the library escapes: quotes, backslashes, control characters, bytes that are
// not UTF-8 (replaced by U+FFFD) and characters beyond ASCII.
void escaped_texts(const Add& add) {
    const std::string texts[] = {"plain",
                                 "a \"quoted\" \\ word",
                                 "tab\there\nline\x01",
                                 "old \xe9 code page",
                                 "\xc3\xa9t\xc3\xa9 \xe2\x82\xac",
                                 ""};
    for (const std::string& key : texts)
        for (const std::string& value : texts) add(Json{{key, value}, {"n", key.size()}});
}

// One prototype set anew for each element, its fields switching between null, a text and
// objects whose inner values are set through pointers taken once.
void prototype_elements(const Add& add) {
    Json element = {{"n", 0u}, {"mode", nullptr}, {"place", nullptr}, {"last", true}};
    JsonChoice mode(element.at("mode"), {nullptr, ""});
    JsonChoice place(element.at("place"),
                     {nullptr, Json{{"x", 0u}, {"inner", nullptr}}, Json{{"y", false}}});
    JsonChoice inner(place.form(1).at("inner"), {nullptr, Json{{"z", 0u}}});
    Json* n = json_slot(element, "n");
    Json* x = json_slot(place.form(1), "x");
    Json* y = json_slot(place.form(2), "y");
    Json* z = json_slot(inner.form(1), "z");
    // Enough elements for the document to go out in several pieces.
    for (unsigned i = 0; i < 3000; ++i) {
        json_set(n, i);
        if (i % 3 == 0) json_set(&mode.show(1), i % 2 ? "odd \"mode\"" : "even");
        else mode.show(0);
        json_set(x, i * 7);
        json_set(y, i % 2 == 0);
        json_set(z, i + 1);
        inner.show(i % 4 == 0 ? 1 : 0);
        place.show(i % 3);
        add(element);
    }
}

// More objects in one element than the document keeps the keys of.
void many_objects(const Add& add) {
    for (int round = 0; round < 3; ++round) {
        Json element = Json::object();
        for (int k = 0; k < 70; ++k)
            element["key" + std::to_string(k)] = Json{{"k", k}, {"round", round}};
        add(element);
        add(element);
    }
}

TEST(JsonDocument, WritesWhatTheLibraryWritesOfTheWholeDocument) {
    struct Case {
        const char* what;
        void (*elements)(const Add&);  // null: a document without a list
    };
    const Case cases[] = {
        {"head alone", nullptr},
        {"an empty list", [](const Add&) {}},
        {"keys changed", keys_changed},
        {"texts escaped", escaped_texts},
        {"a prototype set anew", prototype_elements},
        {"many objects", many_objects},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string written;
        size_t pieces = 0;
        JsonDocument doc([&](const std::string& piece) {
            written += piece;
            ++pieces;
        });
        const Json head = {{"title", "a \"list\""}, {"at", {{"x", 1}}}};
        doc.head = head;
        Json whole = head;
        if (c.elements) {
            doc.begin_list("list");
            whole["list"] = Json::array();
            c.elements([&](const Json& element) {
                doc.add(element);
                whole["list"].push_back(element);
            });
        }
        doc.finish();
        EXPECT_EQ(written, json_compact(whole) + "\n");
        if (written.size() > 100'000) {
            EXPECT_GT(pieces, 1u);
        }
    }
}

}  // namespace
