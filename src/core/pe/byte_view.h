#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace quill::pe {

// A window on untrusted bytes. Every read names an offset and answers nothing when the bytes are
// not all inside the window, so callers cannot forget a bounds check and offsets near SIZE_MAX
// cannot wrap around.
class ByteView {
public:
    ByteView() = default;
    explicit ByteView(std::span<const std::uint8_t> bytes)
        : bytes_(bytes)
    {
    }

    [[nodiscard]] std::size_t size() const { return bytes_.size(); }
    [[nodiscard]] std::span<const std::uint8_t> bytes() const { return bytes_; }

    [[nodiscard]] bool contains(std::size_t offset, std::size_t length) const
    {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }

    [[nodiscard]] std::optional<ByteView> slice(std::size_t offset, std::size_t length) const
    {
        if (!contains(offset, length))
            return std::nullopt;
        return ByteView(bytes_.subspan(offset, length));
    }

    [[nodiscard]] std::optional<std::uint8_t> u8(std::size_t offset) const
    {
        if (!contains(offset, 1))
            return std::nullopt;
        return bytes_[offset];
    }

    [[nodiscard]] std::optional<std::uint16_t> u16(std::size_t offset) const
    {
        if (!contains(offset, 2))
            return std::nullopt;
        return static_cast<std::uint16_t>(bytes_[offset] | bytes_[offset + 1] << 8);
    }

    [[nodiscard]] std::optional<std::uint32_t> u32(std::size_t offset) const
    {
        if (!contains(offset, 4))
            return std::nullopt;
        return static_cast<std::uint32_t>(bytes_[offset]) | static_cast<std::uint32_t>(bytes_[offset + 1]) << 8
            | static_cast<std::uint32_t>(bytes_[offset + 2]) << 16
            | static_cast<std::uint32_t>(bytes_[offset + 3]) << 24;
    }

private:
    std::span<const std::uint8_t> bytes_;
};

// Offsets in version and icon data advance to the next multiple of four.
inline std::size_t align4(std::size_t offset)
{
    return offset + (-offset & 3);
}

} // namespace quill::pe
