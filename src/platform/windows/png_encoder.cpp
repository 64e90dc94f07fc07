/*
 * Encodes an RGBA image as PNG bytes through WIC on the calling thread: encode_png_with_wic checks
 * the buffer size, swaps the pixels to BGRA, then takes the factory, encoder and frame through
 * initialise, size, format, write and commit into a memory stream, and stream_bytes copies the
 * finished stream out. Each failing step returns a message naming that step and its HRESULT.
 */
#include "platform/windows/png_encoder.h"

// clang-format off
#include <windows.h> // first: the headers below use its types
#include <wincodec.h>
#include <wrl/client.h>
// clang-format on

#include "platform/windows/com_apartment.h"

namespace quill::windows_desktop {

using Microsoft::WRL::ComPtr;

namespace {

// Formats the code as 0x and eight uppercase hex digits, eleven characters with the terminator,
// which fits the 16-byte buffer.
std::string hresult_text(const char* step, HRESULT result)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(result));
    return std::string("PNG encoding failed at ") + step + " (" + code + ")";
}

// The length copied comes from Stat, the number of bytes the stream holds, and the memory is
// locked only while the copy is made.
Result<std::vector<std::uint8_t>> stream_bytes(IStream* stream)
{
    HGLOBAL memory = nullptr;
    if (HRESULT result = GetHGlobalFromStream(stream, &memory); FAILED(result))
        return fail(hresult_text("reading the stream", result));
    STATSTG status {};
    if (HRESULT result = stream->Stat(&status, STATFLAG_NONAME); FAILED(result))
        return fail(hresult_text("reading the stream", result));
    const auto size = static_cast<std::size_t>(status.cbSize.QuadPart);
    const auto* bytes = static_cast<const std::uint8_t*>(GlobalLock(memory));
    if (bytes == nullptr)
        return fail("PNG encoding failed: the stream's memory cannot be read");
    std::vector<std::uint8_t> png(bytes, bytes + size);
    GlobalUnlock(memory);
    return png;
}

} // namespace

Result<std::vector<std::uint8_t>> encode_png_with_wic(const RgbaImage& image)
{
    // A 3 by 2 image must carry exactly 24 bytes; a zero side or any other count is refused before
    // COM is touched.
    if (image.width == 0 || image.height == 0 || image.pixels.size() != std::size_t { image.width } * image.height * 4)
        return fail("PNG encoding failed: the image has no pixels or the wrong number of them");
    // WIC's PNG encoder takes blue-green-red-alpha on every Windows version.
    std::vector<std::uint8_t> bgra = image.pixels;
    for (std::size_t at = 0; at < bgra.size(); at += 4)
        std::swap(bgra[at], bgra[at + 2]);

    // Declared before every ComPtr so that, being destroyed last, COM stays initialised while they
    // release their objects.
    ComApartment apartment;
    ComPtr<IWICImagingFactory> factory;
    if (HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
            IID_IWICImagingFactory, reinterpret_cast<void**>(factory.GetAddressOf()));
        FAILED(result))
        return fail(hresult_text("creating the imaging factory", result));
    ComPtr<IStream> stream;
    // Passing nullptr with TRUE lets the stream allocate its own memory and free it when the
    // stream is released.
    if (HRESULT result = CreateStreamOnHGlobal(nullptr, TRUE, stream.GetAddressOf()); FAILED(result))
        return fail(hresult_text("creating the stream", result));
    ComPtr<IWICBitmapEncoder> encoder;
    if (HRESULT result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.GetAddressOf());
        FAILED(result))
        return fail(hresult_text("creating the encoder", result));
    if (HRESULT result = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache); FAILED(result))
        return fail(hresult_text("starting the encoder", result));
    ComPtr<IWICBitmapFrameEncode> frame;
    if (HRESULT result = encoder->CreateNewFrame(frame.GetAddressOf(), nullptr); FAILED(result))
        return fail(hresult_text("creating the frame", result));
    if (HRESULT result = frame->Initialize(nullptr); FAILED(result))
        return fail(hresult_text("starting the frame", result));
    if (HRESULT result = frame->SetSize(image.width, image.height); FAILED(result))
        return fail(hresult_text("sizing the frame", result));
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    // SetPixelFormat may replace the requested format with the nearest one the encoder supports,
    // which is why the result is compared afterwards.
    if (HRESULT result = frame->SetPixelFormat(&format); FAILED(result))
        return fail(hresult_text("setting the pixel format", result));
    if (format != GUID_WICPixelFormat32bppBGRA)
        return fail("PNG encoding failed: the encoder does not take 32-bit pixels with alpha");
    // Bytes per row: an image 16 pixels wide gives 64.
    const UINT stride = image.width * 4;
    if (HRESULT result = frame->WritePixels(image.height, stride, static_cast<UINT>(bgra.size()), bgra.data());
        FAILED(result))
        return fail(hresult_text("writing the pixels", result));
    // The frame is committed before the encoder; only after the encoder's commit does the stream
    // hold the complete file.
    if (HRESULT result = frame->Commit(); FAILED(result))
        return fail(hresult_text("finishing the frame", result));
    if (HRESULT result = encoder->Commit(); FAILED(result))
        return fail(hresult_text("finishing the file", result));
    return stream_bytes(stream.Get());
}

} // namespace quill::windows_desktop
