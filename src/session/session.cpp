/*
 * Builds a session on a new image and keeps the pointer to the active one; each ActiveSession puts
 * the previous pointer back when it ends, so they must nest.
 */
#include "session/session.h"

#include <cassert>
#include <new>

namespace {

Database* new_image() {
    Database* image = allocate_database();
    if (!image) throw std::bad_alloc();
    return image;
}

Session* Active = nullptr;

}  // namespace

// image_, notes_, changes_ and modified_ are declared before universe_, so they exist when it is
// given them.
Session::Session() : image_(new_image()), universe_(*image_, notes_, changes_, modified_) {}

Session& active_session() {
    assert(Active && "no session is active");
    return *Active;
}

namespace {

void lend(Session* session) { Active = session; }

}  // namespace

ActiveSession::ActiveSession(Session& session) : previous_(Active) { lend(&session); }

ActiveSession::~ActiveSession() { lend(previous_); }
