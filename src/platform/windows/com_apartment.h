#pragma once

namespace quill::windows_desktop {

// COM in the apartment-threaded model for the calling thread while the object lives; a thread
// that already has COM keeps the model it has.
class ComApartment {
public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialized_ = false;
};

} // namespace quill::windows_desktop
