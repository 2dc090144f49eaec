// JSON documents for scripts: the well-kept nlohmann library, its object keys kept in the order
// they are set so that a document reads in the order of the report it stands for. The layers
// above include this header rather than the library's own.
#pragma once
#include <concepts>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

using Json = nlohmann::ordered_json;

// A value as compact text. A text value that is not valid UTF-8 (a note typed in an old code
// page) has its faulty bytes replaced by U+FFFD rather than refused.
inline std::string json_compact(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// A field of an object made once and written many times (the prototype of a long list's
// elements) that shows one of a few prepared values: null, a text, an object... Each value is
// made once and kept aside while another is shown, moved in and out of the field by swapping,
// so that changing what the field shows allocates nothing and the values inside a prepared
// object stay where they are: pointers to them, taken once, stay good.
class JsonChoice {
public:
    // The field shows forms[0] at first. The field and the forms' inner values must outlive
    // the choice; its own value is put back as forms[0] when none is shown.
    JsonChoice(Json& field, std::vector<Json> forms) : field_(&field), forms_(std::move(forms)) {
        field_->swap(forms_[0]);
    }
    JsonChoice(const JsonChoice&) = delete;
    JsonChoice& operator=(const JsonChoice&) = delete;

    // Shows form k and returns the field, holding it.
    Json& show(size_t k) {
        if (k != shown_) {
            field_->swap(forms_[shown_]);  // the form shown goes back to its place
            field_->swap(forms_[k]);
            shown_ = k;
        }
        return *field_;
    }
    // Form k, shown or not.
    Json& form(size_t k) { return k == shown_ ? *field_ : forms_[k]; }

private:
    Json* field_;
    std::vector<Json> forms_;  // the one shown is the field's former value (null)
    size_t shown_ = 0;
};

// The value slots of a prototype: its fields by key, found once.
inline Json* json_slot(Json& object, const char* key) { return &object.at(key); }
// Sets a slot that holds a number, a bool or a text, without a new value.
template <std::unsigned_integral N>
requires(!std::same_as<N, bool>) void json_set(Json* slot, N n) {
    slot->get_ref<Json::number_unsigned_t&>() = n;
}
inline void json_set(Json* slot, bool b) { slot->get_ref<Json::boolean_t&>() = b; }
inline void json_set(Json* slot, const char* text) { slot->get_ref<Json::string_t&>() = text; }
inline void json_set(Json* slot, const std::string& text) {
    slot->get_ref<Json::string_t&>() = text;
}

// A document of one object whose last field may be a long list (the thousands of sectors of a
// large universe), written as compact text through the writer as it is made: the fields before
// the list are set in head and written when the list begins, then its elements one at a time,
// in pieces of some kilobytes, so that the list is never held whole, as values or as text.
// The text is the library's dump() of the whole document, byte for byte; the keys of the
// elements' objects are written from the text the library made of them the first time, as an
// element set anew in place (JsonChoice) has the same objects with the same keys every time.
// finish() ends the document with a newline.
class JsonDocument {
public:
    using Writer = std::function<void(const std::string&)>;
    explicit JsonDocument(Writer write) : write_(std::move(write)) {}

    Json head = Json::object();

    // Writes head and begins the list of the last field, named key; head is written and may not
    // change after this. Its elements follow through add().
    void begin_list(const std::string& key) {
        text_ = json_compact(head);
        text_.pop_back();  // the object's closing brace: the list follows as its last field
        if (!head.empty()) text_ += ',';
        text_ += json_compact(Json(key));
        text_ += ":[";
        listed_ = true;
    }
    // Appends an element to the list.
    void add(const Json& element) {
        if (elements_++ > 0) text_ += ',';
        write(element);
        if (text_.size() >= PIECE) {
            write_(text_);
            text_.clear();
        }
    }
    // Ends the document: head alone, or the rest of the list and its object.
    void finish() {
        if (listed_) text_ += "]}\n";
        else text_ = json_compact(head) + "\n";
        write_(text_);
        text_.clear();
    }

private:
    static constexpr size_t PIECE = 64 * 1024;

    // The text before each field of an object: '{' or ',', the key as the library writes it
    // and ':'. The elements of a long list are one prototype set anew for each (JsonChoice), so
    // its objects stay where they are with the same keys: the text of their keys is made once
    // and found again by the object's address, and checked against its keys, so that an object
    // made anew in the place of another is never written with the other's keys.
    struct ObjectKeys {
        const Json::object_t* object;
        std::vector<std::string> keys;
        std::vector<std::string> before;  // the text before each field
    };
    static constexpr size_t KEPT_OBJECTS = 32;

    // The keys of object, shared with the writing of the object: an object inside it that
    // takes its place among the kept ones leaves them whole until the object is written.
    std::shared_ptr<const ObjectKeys> keys_of(const Json::object_t& object) {
        for (const auto& k : objects_)
            if (k->object == &object && same_keys(*k, object)) return k;
        auto made = std::make_shared<ObjectKeys>(ObjectKeys{&object, {}, {}});
        for (const auto& [key, value] : object) {
            made->before.push_back((made->keys.empty() ? "{" : ",") + json_compact(Json(key)) +
                                   ":");
            made->keys.push_back(key);
        }
        // When many objects pass (a list made anew for each element) each new one takes the
        // place of the oldest: a place once taken by another object is only found again after
        // the check of its keys.
        if (objects_.size() < KEPT_OBJECTS) {
            objects_.push_back(made);
        } else {
            objects_[next_] = made;
            next_ = (next_ + 1) % KEPT_OBJECTS;
        }
        return made;
    }
    static bool same_keys(const ObjectKeys& k, const Json::object_t& object) {
        if (k.keys.size() != object.size()) return false;
        size_t i = 0;
        for (const auto& field : object)
            if (field.first != k.keys[i++]) return false;
        return true;
    }

    // Writes a value: an object's keys from keys_of, everything else as the library writes it.
    void write(const Json& value) {
        if (value.is_object() && !value.empty()) {
            const Json::object_t& object = *value.get_ptr<const Json::object_t*>();
            const std::shared_ptr<const ObjectKeys> k = keys_of(object);
            size_t i = 0;
            for (const auto& field : object) {
                text_ += k->before[i++];
                write(field.second);
            }
            text_ += '}';
        } else if (value.is_array() && !value.empty()) {
            char between = '[';
            for (const Json& element : value) {
                text_ += between;
                write(element);
                between = ',';
            }
            text_ += ']';
        } else {
            serializer_.dump(value, false, false, 0);
        }
    }

    Writer write_;
    std::string text_;
    // The library's own writer of dump(), kept for every element rather than made anew for
    // each: it appends to text_.
    nlohmann::detail::serializer<Json> serializer_{nlohmann::detail::output_adapter<char>(text_),
                                                   ' ', Json::error_handler_t::replace};
    std::vector<std::shared_ptr<const ObjectKeys>> objects_;
    size_t next_ = 0;  // the place among objects_ that the next new object takes
    size_t elements_ = 0;
    bool listed_ = false;
};
