#pragma once

// Deletes the object through its virtual destructor, when there is one, and
// clears the pointer: every screen's teardown frees its widgets this way, so
// building again after a teardown starts from null pointers.
template <typename T> void SafeDelete(T*& pointer)
{
    delete pointer;
    pointer = nullptr;
}
