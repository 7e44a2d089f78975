#include "wic_image.h"

#include "sample_rows.h"
#include "wide_text.h"

#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <utility>
#include <exception>
#include <vector>

namespace psrun {
namespace {

// Owns one COM reference.
template <typename T>
class Com {
public:
    Com() = default;
    ~Com() {
        if (p_) p_->Release();
    }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    T** out() { return &p_; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }

private:
    T* p_ = nullptr;
};

constexpr int kMaxSide = 32767;  // the filter record's coordinates are 16-bit
constexpr UINT kBandRows = 64;

void check(HRESULT hr, const std::string& what) {
    if (FAILED(hr)) {
        char code[16];
        wsprintfA(code, "0x%08lX", static_cast<unsigned long>(hr));
        throw ImageFileError(what + " (" + code + ")");
    }
}

void createFactory(Com<IWICImagingFactory>& factory) {
    check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                           reinterpret_cast<void**>(factory.out())),
          "the Windows Imaging Component is not available");
}

struct KnownFormat {
    const GUID* guid;
    RowLayout layout;
};
const KnownFormat kKnownFormats[] = {
    {&GUID_WICPixelFormat8bppGray, RowLayout::Gray8},   {&GUID_WICPixelFormat16bppGray, RowLayout::Gray16},
    {&GUID_WICPixelFormat24bppBGR, RowLayout::Bgr24},   {&GUID_WICPixelFormat24bppRGB, RowLayout::Rgb24},
    {&GUID_WICPixelFormat32bppBGR, RowLayout::Bgr32},   {&GUID_WICPixelFormat32bppBGRA, RowLayout::Bgra32},
    {&GUID_WICPixelFormat32bppRGBA, RowLayout::Rgba32}, {&GUID_WICPixelFormat48bppRGB, RowLayout::Rgb48},
    {&GUID_WICPixelFormat64bppRGBA, RowLayout::Rgba64},
};

// The row layout of a pixel format psrun packs and unpacks itself, or null.
const RowLayout* layoutOf(const WICPixelFormatGUID& format) {
    for (const KnownFormat& k : kKnownFormats)
        if (IsEqualGUID(format, *k.guid)) return &k.layout;
    return nullptr;
}

std::wstring lowerExtension(const std::wstring& path) {
    const std::size_t dot = path.find_last_of(L'.');
    const std::size_t slash = path.find_last_of(L"\\/");
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return L"";
    std::wstring ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
    return ext;
}

// Some encoders (Wine's among them) store 16-bit samples without turning them
// into the file's big-endian order. Writing one pixel into memory and reading
// it back shows whether this encoder needs the bytes swapped beforehand.
bool encoderSwapsSamples(IWICImagingFactory* factory, const GUID& container, WICPixelFormatGUID format,
                         RowLayout layout) {
    if (layout != RowLayout::Gray16 && layout != RowLayout::Rgb48 && layout != RowLayout::Rgba64) return false;
    IStream* memory = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &memory))) return false;
    bool swapped = false;
    {
        Com<IWICStream> stream;
        Com<IWICBitmapEncoder> encoder;
        Com<IWICBitmapFrameEncode> frame;
        Com<IPropertyBag2> properties;
        std::uint8_t pixel[8] = {0x01, 0x02, 0x01, 0x02, 0x01, 0x02, 0xFF, 0xFF};
        const UINT size = static_cast<UINT>(bytesPerPixel(layout));
        WICPixelFormatGUID asked = format;
        if (SUCCEEDED(factory->CreateStream(stream.out())) && SUCCEEDED(stream->InitializeFromIStream(memory)) &&
            SUCCEEDED(factory->CreateEncoder(container, nullptr, encoder.out())) &&
            SUCCEEDED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) &&
            SUCCEEDED(encoder->CreateNewFrame(frame.out(), properties.out())) &&
            SUCCEEDED(frame->Initialize(properties.get())) && SUCCEEDED(frame->SetSize(1, 1)) &&
            SUCCEEDED(frame->SetPixelFormat(&asked)) && IsEqualGUID(asked, format) &&
            SUCCEEDED(frame->WritePixels(1, size, size, pixel)) && SUCCEEDED(frame->Commit()) &&
            SUCCEEDED(encoder->Commit())) {
            LARGE_INTEGER start{};
            stream->Seek(start, STREAM_SEEK_SET, nullptr);
            Com<IWICBitmapDecoder> decoder;
            Com<IWICBitmapFrameDecode> decoded;
            WICPixelFormatGUID read{};
            std::uint8_t back[8] = {};
            if (SUCCEEDED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                           decoder.out())) &&
                SUCCEEDED(decoder->GetFrame(0, decoded.out())) && SUCCEEDED(decoded->GetPixelFormat(&read)) &&
                IsEqualGUID(read, format) && SUCCEEDED(decoded->CopyPixels(nullptr, size, size, back))) {
                swapped = back[0] == 0x02 && back[1] == 0x01;
            }
        }
    }
    memory->Release();
    return swapped;
}

void swapSamples(std::uint8_t* bytes, std::size_t length) {
    for (std::size_t i = 0; i + 1 < length; i += 2) std::swap(bytes[i], bytes[i + 1]);
}

}  // namespace

ComApartment::ComApartment() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
ComApartment::~ComApartment() {
    if (initialised_) CoUninitialize();
}

pshost::PlanarImage readImageFile(const std::string& path, bool gray, bool sixteenBit, bool alpha) {
    Com<IWICImagingFactory> factory;
    createFactory(factory);
    Com<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromFilename(pshost::widen(path).c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, decoder.out()))) {
        throw ImageFileError("cannot read image " + path + ": not a PNG, JPEG, BMP or TIFF file psrun can decode");
    }
    Com<IWICBitmapFrameDecode> frame;
    check(decoder->GetFrame(0, frame.out()), "cannot read image " + path + ": no picture in it");
    UINT width = 0, height = 0;
    check(frame->GetSize(&width, &height), "cannot read image " + path);
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        throw ImageFileError("image " + path + " is " + std::to_string(width) + " x " + std::to_string(height) +
                             "; filter modules take 1 to 32767 pixels a side");
    }
    // Formats psrun unpacks itself are read as they are; others go through
    // the Imaging Component's converter, to the widest format it will make.
    WICPixelFormatGUID native{};
    frame->GetPixelFormat(&native);
    RowLayout layout = RowLayout::Rgba32;
    IWICBitmapSource* source = frame.get();
    Com<IWICBitmapSource> converted;
    if (const RowLayout* known = layoutOf(native)) {
        layout = *known;
    } else {
        const struct {
            const GUID* guid;
            RowLayout layout;
        } targets[] = {{&GUID_WICPixelFormat64bppRGBA, RowLayout::Rgba64},
                       {&GUID_WICPixelFormat32bppRGBA, RowLayout::Rgba32},
                       {&GUID_WICPixelFormat32bppBGRA, RowLayout::Bgra32}};
        for (const auto& t : targets) {
            if (!sixteenBit && t.layout == RowLayout::Rgba64) continue;
            if (SUCCEEDED(WICConvertBitmapSource(*t.guid, frame.get(), converted.out()))) {
                layout = t.layout;
                source = converted.get();
                break;
            }
        }
        if (source == frame.get()) throw ImageFileError("cannot read image " + path + ": its pixel format cannot be converted");
    }
    const int channels = (gray ? 1 : 3) + (alpha ? 1 : 0);
    pshost::PlanarImage image(static_cast<int>(width), static_cast<int>(height), channels, sixteenBit ? 2 : 1);
    const UINT stride = width * static_cast<UINT>(bytesPerPixel(layout));
    std::vector<std::uint8_t> band(static_cast<std::size_t>(stride) * kBandRows);
    for (UINT top = 0; top < height; top += kBandRows) {
        const UINT rows = std::min(kBandRows, height - top);
        const WICRect rect{0, static_cast<INT>(top), static_cast<INT>(width), static_cast<INT>(rows)};
        check(source->CopyPixels(&rect, stride, stride * rows, band.data()),
              "cannot read image " + path + ": decoding failed");
        for (UINT i = 0; i < rows; ++i)
            unpackRow(band.data() + static_cast<std::size_t>(i) * stride, layout, static_cast<int>(width), image,
                      static_cast<int>(top + i), gray, alpha);
    }
    return image;
}

namespace {

// PNG rows stored unfiltered. With the encoder's own choice (or any
// predicting filter) the compressor works several times longer on a large
// photo than the rest of the run takes, for a file about 40 % smaller; a
// batch tool writes its many files at the speed of the other formats. An
// encoder without the option keeps its own choice.
void choosePngFilter(IPropertyBag2* properties) {
    if (!properties) return;
    PROPBAG2 option{};
    option.pstrName = const_cast<LPOLESTR>(L"FilterOption");
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_UI1;
    value.bVal = WICPngFilterNone;
    properties->Write(1, &option, &value);
}

}  // namespace

void writeImageFile(const std::string& path, const pshost::PlanarImage& image, bool gray, bool alpha) {
    const std::wstring widePath = pshost::widen(path);
    const std::wstring ext = lowerExtension(widePath);
    GUID container;
    if (ext == L".png") container = GUID_ContainerFormatPng;
    else if (ext == L".jpg" || ext == L".jpeg") container = GUID_ContainerFormatJpeg;
    else if (ext == L".bmp") container = GUID_ContainerFormatBmp;
    else if (ext == L".tif" || ext == L".tiff") container = GUID_ContainerFormatTiff;
    else throw ImageFileError("cannot write " + path + ": give it a .png, .jpg, .bmp or .tif name");

    const bool sixteenBit = image.sampleBytes() == 2;
    WICPixelFormatGUID format = alpha ? (sixteenBit ? GUID_WICPixelFormat64bppRGBA : GUID_WICPixelFormat32bppBGRA)
                                : gray ? (sixteenBit ? GUID_WICPixelFormat16bppGray : GUID_WICPixelFormat8bppGray)
                                       : (sixteenBit ? GUID_WICPixelFormat48bppRGB : GUID_WICPixelFormat24bppBGR);
    const std::wstring temporary = widePath + L".psrun-partial";
    std::exception_ptr failure;
    {
        Com<IWICImagingFactory> factory;
        createFactory(factory);
        Com<IWICStream> stream;
        check(factory->CreateStream(stream.out()), "cannot write " + path);
        check(stream->InitializeFromFilename(temporary.c_str(), GENERIC_WRITE),
              "cannot write " + path + ": the folder is missing or not writable");
        try {
            Com<IWICBitmapEncoder> encoder;
            check(factory->CreateEncoder(container, nullptr, encoder.out()), "no encoder for " + path);
            check(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache), "cannot write " + path);
            Com<IWICBitmapFrameEncode> frame;
            Com<IPropertyBag2> properties;
            check(encoder->CreateNewFrame(frame.out(), properties.out()), "cannot write " + path);
            if (container == GUID_ContainerFormatPng) choosePngFilter(properties.get());
            check(frame->Initialize(properties.get()), "cannot write " + path);
            check(frame->SetSize(static_cast<UINT>(image.width()), static_cast<UINT>(image.height())),
                  "cannot write " + path);
            check(frame->SetPixelFormat(&format), "cannot write " + path);
            // the encoder may answer with the nearest format it can store
            const RowLayout* layout = layoutOf(format);
            if (!layout) throw ImageFileError("cannot write " + path + ": the encoder offers no pixel format psrun knows");
            if (sixteenBit && bytesPerPixel(*layout) < 2 * (alpha ? 4 : gray ? 1 : 3)) {
                std::fprintf(stderr, "psrun: note: this encoder stores %s with 8 bits per sample\n", path.c_str());
            }
            const bool swap = encoderSwapsSamples(factory.get(), container, format, *layout);
            const UINT stride = static_cast<UINT>(image.width() * bytesPerPixel(*layout));
            std::vector<std::uint8_t> band(static_cast<std::size_t>(stride) * kBandRows);
            for (int top = 0; top < image.height(); top += static_cast<int>(kBandRows)) {
                const int rows = std::min<int>(static_cast<int>(kBandRows), image.height() - top);
                for (int i = 0; i < rows; ++i)
                    packRow(image, top + i, gray, alpha, *layout, band.data() + static_cast<std::size_t>(i) * stride);
                if (swap) swapSamples(band.data(), static_cast<std::size_t>(stride) * rows);
                check(frame->WritePixels(static_cast<UINT>(rows), stride, stride * static_cast<UINT>(rows), band.data()),
                      "cannot write " + path + ": encoding failed");
            }
            check(frame->Commit(), "cannot write " + path);
            check(encoder->Commit(), "cannot write " + path);
        } catch (...) {
            failure = std::current_exception();
        }
    }  // the stream closes the file here
    if (failure) {
        DeleteFileW(temporary.c_str());
        std::rethrow_exception(failure);
    }
    if (!MoveFileExW(temporary.c_str(), widePath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        DeleteFileW(temporary.c_str());
        throw ImageFileError("cannot write " + path + ": the file is in use or read-only");
    }
}

}  // namespace psrun
