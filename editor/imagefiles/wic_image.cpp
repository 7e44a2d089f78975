/*
 * Reads image files into planar images through the Windows Imaging Component and writes planar
 * images back. Reading opens the file, reads its first 256 KB to tell the format and reject files
 * far too short for their header, decodes the first frame (a JPEG from a memory copy with its end
 * marker assured), copies it in 64-row bands into planes through unpackRow, may drop a full alpha
 * plane, and turns JPEG and TIFF pictures by their recorded orientation. Writing checks the name,
 * encodes bands packed by packRow into a partial file beside the target, deletes it on failure and
 * otherwise renames it over the target. COM must be initialised on the calling thread, as
 * ComApartment does.
 */
#include "wic_image.h"

#include "data_shortfall.h"
#include "exif_orientation.h"
#include "image_containers.h"
#include "sample_rows.h"
#include "scoped_handle.h"
#include "wide_text.h"

#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <exception>
#include <new>
#include <stdexcept>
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
    // Where a creating call stores the reference it returns; the Com releases it on destruction.
    T** out() { return &p_; }
    T* operator->() const { return p_; }
    T* get() const { return p_; }

private:
    T* p_ = nullptr;
};

constexpr int kMaxSide = 32767;  // the filter record's coordinates are 16-bit
// Rows are copied and written 64 at a time, so the buffer holds one band, not the picture: 4000
// pixels at a 64bpp format's 8 bytes make 32000 bytes a row, 2048000 a band.
constexpr UINT kBandRows = 64;

// A failed HRESULT becomes an ImageFileError with the code appended as 0x and eight hex digits;
// sixteen characters hold them and the terminator.
void check(HRESULT hr, const std::string& what) {
    if (FAILED(hr)) {
        char code[16];
        wsprintfA(code, "0x%08lX", static_cast<unsigned long>(hr));
        throw ImageFileError(what + " (" + code + ")");
    }
}

// Fails with this message on a thread where COM has not been initialised.
void createFactory(Com<IWICImagingFactory>& factory) {
    check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                           reinterpret_cast<void**>(factory.out())),
          "the Windows Imaging Component is not available");
}

struct KnownFormat {
    const GUID* guid;
    RowLayout layout;
};
// The layouts unpackRow and packRow handle; layoutOf hands out addresses into this table, so they
// stay valid for the program's life.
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

// Some encoders (Wine's among them) store 16-bit samples without turning them
// into the file's big-endian order. Writing one pixel into memory and reading
// it back shows whether this encoder needs the bytes swapped beforehand.
bool encoderSwapsSamples(IWICImagingFactory* factory, const GUID& container, WICPixelFormatGUID format,
                         RowLayout layout) {
    // Only 16-bit samples have a byte order to get wrong.
    if (layout != RowLayout::Gray16 && layout != RowLayout::Rgb48 && layout != RowLayout::Rgba64) return false;
    IStream* memory = nullptr;
    // A growable memory stream freed on its last Release; without one, no swap is assumed.
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &memory))) return false;
    bool swapped = false;
    {
        // These release at the block's end, before the memory stream's own reference goes below.
        Com<IWICStream> stream;
        Com<IWICBitmapEncoder> encoder;
        Com<IWICBitmapFrameEncode> frame;
        Com<IPropertyBag2> properties;
        // Only the first bytesPerPixel(layout) bytes are written; the first sample's two bytes
        // differ, so a reversal shows in back[0] and back[1].
        std::uint8_t pixel[8] = {0x01, 0x02, 0x01, 0x02, 0x01, 0x02, 0xFF, 0xFF};
        const UINT size = static_cast<UINT>(bytesPerPixel(layout));
        WICPixelFormatGUID asked = format;
        // Any failed step, or an encoder answering another format than the one asked, leaves
        // swapped false and the file is written unswapped.
        if (SUCCEEDED(factory->CreateStream(stream.out())) && SUCCEEDED(stream->InitializeFromIStream(memory)) &&
            SUCCEEDED(factory->CreateEncoder(container, nullptr, encoder.out())) &&
            SUCCEEDED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) &&
            SUCCEEDED(encoder->CreateNewFrame(frame.out(), properties.out())) &&
            SUCCEEDED(frame->Initialize(properties.get())) && SUCCEEDED(frame->SetSize(1, 1)) &&
            SUCCEEDED(frame->SetPixelFormat(&asked)) && IsEqualGUID(asked, format) &&
            SUCCEEDED(frame->WritePixels(1, size, size, pixel)) && SUCCEEDED(frame->Commit()) &&
            SUCCEEDED(encoder->Commit())) {
            LARGE_INTEGER start{};
            // Back to the start so the decoder reads what was just encoded.
            stream->Seek(start, STREAM_SEEK_SET, nullptr);
            Com<IWICBitmapDecoder> decoder;
            Com<IWICBitmapFrameDecode> decoded;
            WICPixelFormatGUID read{};
            std::uint8_t back[8] = {};
            if (SUCCEEDED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                           decoder.out())) &&
                SUCCEEDED(decoder->GetFrame(0, decoded.out())) && SUCCEEDED(decoded->GetPixelFormat(&read)) &&
                IsEqualGUID(read, format) && SUCCEEDED(decoded->CopyPixels(nullptr, size, size, back))) {
                // Reversed bytes after the round trip mean a swap; any other answer, the written
                // order included, means none.
                swapped = back[0] == 0x02 && back[1] == 0x01;
            }
        }
    }
    memory->Release();
    return swapped;
}

// Swaps each pair of bytes, turning every 16-bit sample's order.
void swapSamples(std::uint8_t* bytes, std::size_t length) {
    for (std::size_t i = 0; i + 1 < length; i += 2) std::swap(bytes[i], bytes[i + 1]);
}

}  // namespace

// COM is initialised multithreaded for this object's life; any success, S_FALSE for an already
// initialised thread included, is balanced by CoUninitialize, while a thread already in another
// apartment fails and is left as it is.
ComApartment::ComApartment() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
ComApartment::~ComApartment() {
    if (initialised_) CoUninitialize();
}

namespace {

constexpr DWORD kHeadBytes = 256 * 1024;  // where headers and the camera's tags lie

bool isSharingError(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// The file opened for reading, or a message saying why it cannot be.
HANDLE openForReading(const std::string& path) {
    const std::string failed = "cannot read image " + path + ": ";
    const std::wstring widePath = pshost::widen(path);
    const DWORD attributes = GetFileAttributesW(widePath.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) throw ImageFileError("input image not found: " + path);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw ImageFileError(failed + "it is a folder, not a file");
    const HANDLE file = CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) return file;
    const DWORD error = GetLastError();
    if (isSharingError(error)) throw ImageFileError(failed + "another program has it open; close it there first");
    if (error == ERROR_ACCESS_DENIED) throw ImageFileError(failed + "access to the file is denied");
    throw ImageFileError(failed + "Windows error " + std::to_string(error));
}

// One ReadFile from the current position; the vector is cut to what came, so a small file gives a
// short head and a failed read an empty one.
std::vector<std::uint8_t> readBytes(HANDLE file, DWORD most) {
    std::vector<std::uint8_t> bytes(most);
    DWORD got = 0;
    if (!ReadFile(file, bytes.data(), most, &got, nullptr)) got = 0;
    bytes.resize(got);
    return bytes;
}

// A JPEG decoder for the whole file held in memory. A file cut short by its
// final end marker alone is whole to every viewer; the marker is added so
// the decoder takes it too.
void createJpegDecoder(IWICImagingFactory* factory, HANDLE file, std::uint64_t size, std::vector<std::uint8_t>& bytes,
                       Com<IWICStream>& stream, Com<IWICBitmapDecoder>& decoder, const std::string& path) {
    // Keeps the size, with the two bytes that may be added, within a DWORD and the memory stream's
    // length.
    if (size > 0x7FFFFFF0u) throw ImageFileError("cannot read image " + path + ": too large a JPEG file");
    // Reading the head moved the file pointer; the whole file is read from its start.
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    bytes = readBytes(file, static_cast<DWORD>(size));
    // Added only when the last two bytes are not already FF D9, so a whole file passes as it is.
    if (bytes.size() < 2 || bytes[bytes.size() - 2] != 0xFF || bytes.back() != 0xD9) {
        bytes.push_back(0xFF);
        bytes.push_back(0xD9);
    }
    check(factory->CreateStream(stream.out()), "cannot read image " + path);
    // The stream reads from bytes without copying them, so the vector must not change or go while
    // the decoder lives.
    check(stream->InitializeFromMemory(bytes.data(), static_cast<DWORD>(bytes.size())), "cannot read image " + path);
    if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                                decoder.out())))
        throw ImageFileError("cannot read image " + path + ": the file is damaged");
}

// A picture of width x height in planes, or a message when the memory for it
// is not to be had.
pshost::PlanarImage allocateImage(UINT width, UINT height, int channels, int sampleBytes, const std::string& path) {
    // The int casts hold because the caller checks both sides against 32767 first; either
    // allocation failure becomes ImageMemoryError, a type apart from the file errors, naming the
    // picture's size.
    try {
        return pshost::PlanarImage(static_cast<int>(width), static_cast<int>(height), channels, sampleBytes);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    throw ImageMemoryError("image " + path + " is " + std::to_string(width) + " x " + std::to_string(height) +
                           ": there is not enough memory to read a picture this large");
}

}  // namespace

// The steps run in a fixed order: the shortfall test before any decoder exists, the size check
// before allocation, and orientation last so it turns every plane, alpha included. gray picks one
// colour plane instead of three; sixteenBit picks two-byte samples.
pshost::PlanarImage readImageFile(const std::string& path, bool gray, bool sixteenBit, Transparency transparency) {
    const std::wstring widePath = pshost::widen(path);
    // Held open to the end; non-JPEG decoders open the file again by name, which the shared-read
    // open allows.
    const FileHandle file(openForReading(path));
    LARGE_INTEGER fileSize{};
    GetFileSizeEx(file.get(), &fileSize);
    const std::vector<std::uint8_t> head = readBytes(file.get(), kHeadBytes);
    const ImageContainer container = containerOfHead(head.data(), head.size());
    // A GIF is announced by the head, so it passes here and is decoded by name like PNG, BMP and
    // TIFF.
    if (container == ImageContainer::Unknown)
        throw ImageFileError("cannot read image " + path + ": not a PNG, JPEG, BMP or TIFF file psrun can decode");

    // Before the decoder, which may set aside memory for the whole picture.
    const std::string shortfall =
        dataShortfall(head.data(), head.size(), static_cast<std::uint64_t>(fileSize.QuadPart));
    if (!shortfall.empty()) throw ImageFileError("cannot read image " + path + ": the file is damaged: " + shortfall);
    Com<IWICImagingFactory> factory;
    createFactory(factory);
    std::vector<std::uint8_t> jpegBytes;  // the decoder reads them as long as it lives
    // Declared after jpegBytes, the stream and decoder are destroyed before the bytes they read.
    Com<IWICStream> jpegStream;
    Com<IWICBitmapDecoder> decoder;
    if (container == ImageContainer::Jpeg) {
        createJpegDecoder(factory.get(), file.get(), static_cast<std::uint64_t>(fileSize.QuadPart), jpegBytes,
                          jpegStream, decoder, path);
    } else if (FAILED(factory->CreateDecoderFromFilename(widePath.c_str(), nullptr, GENERIC_READ,
                                                         WICDecodeMetadataCacheOnDemand, decoder.out()))) {
        throw ImageFileError("cannot read image " + path + ": the file is damaged");
    }
    Com<IWICBitmapFrameDecode> frame;
    // Only the first frame is read, whatever else the file holds.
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
            // Eight-bit reads skip the 64-bit target, so only the 32-bit RGBA and BGRA targets are
            // tried for them.
            if (!sixteenBit && t.layout == RowLayout::Rgba64) continue;
            if (SUCCEEDED(WICConvertBitmapSource(*t.guid, frame.get(), converted.out()))) {
                layout = t.layout;
                source = converted.get();
                break;
            }
        }
        // source unchanged means no target could be converted to.
        if (source == frame.get()) throw ImageFileError("cannot read image " + path + ": its pixel format cannot be converted");
    }
    // The alpha plane is read whenever the file has one; whether it stays
    // is known once every pixel has been seen.
    const bool readAlpha = transparency != Transparency::Drop && hasAlpha(layout);
    const int colours = gray ? 1 : 3;
    // One plane more for alpha when it is read or Transparency::Always asks for it: a grey read of
    // a BGRA file takes 2 planes with KeepWhenPresent, 1 with Drop.
    pshost::PlanarImage image = allocateImage(width, height, colours + (readAlpha || transparency == Transparency::Always ? 1 : 0),
                                              sixteenBit ? 2 : 1, path);
    const bool alphaPlane = image.channels() > colours;
    const UINT stride = width * static_cast<UINT>(bytesPerPixel(layout));
    std::vector<std::uint8_t> band(static_cast<std::size_t>(stride) * kBandRows);
    for (UINT top = 0; top < height; top += kBandRows) {
        // The last band may be shorter: a 150-row picture is read as 64, 64 and 22 rows.
        const UINT rows = std::min(kBandRows, height - top);
        const WICRect rect{0, static_cast<INT>(top), static_cast<INT>(width), static_cast<INT>(rows)};
        if (FAILED(source->CopyPixels(&rect, stride, stride * rows, band.data())))
            throw ImageFileError("cannot read image " + path + ": the file is damaged");
        for (UINT i = 0; i < rows; ++i)
            unpackRow(band.data() + static_cast<std::size_t>(i) * stride, layout, static_cast<int>(width), image,
                      static_cast<int>(top + i), gray, alphaPlane);
    }
    // With KeepWhenPresent the alpha plane, at index colours, is removed when planeIsFull finds it
    // full, so such a file reads as having no transparency.
    if (transparency == Transparency::KeepWhenPresent && alphaPlane && planeIsFull(image, colours))
        image = withoutLastPlane(image);
    // The tag is looked for only in JPEG and TIFF heads, within the first 256 KB; with orientation
    // 1 the image is kept without a copy.
    if (container == ImageContainer::Jpeg || container == ImageContainer::Tiff) {
        const int orientation = exifOrientation(head.data(), head.size());
        if (orientation != 1) image = orientedImage(image, orientation);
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
    // A frame given no property bag is left alone.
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

namespace {

// The folder whose existence is checked: "C:\out\a.png" gives "C:\out", "C:\a.png" gives "C:\" so
// the root itself is asked, not the drive's current folder, and "a.png" gives "".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return "";
    if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);  // a drive's root
    return path.substr(0, slash);
}

// A missing file counts as not read-only.
bool isReadOnly(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

bool isDiskFull(HRESULT hr) {
    return hr == HRESULT_FROM_WIN32(ERROR_DISK_FULL) || hr == HRESULT_FROM_WIN32(ERROR_HANDLE_DISK_FULL);
}

// Encoding steps: a full disk says so; anything else names the step's code.
void checkWrite(HRESULT hr, const std::string& path) {
    // Both disk-full codes get a plain message; every other failure keeps its code through check.
    if (isDiskFull(hr)) throw ImageFileError("cannot write " + path + ": the disk is full");
    check(hr, "cannot write " + path);
}

// The default covers Unknown and Gif, neither of which a name accepted by checkOutputName gives.
const char* formatName(ImageContainer container) {
    switch (container) {
    case ImageContainer::Png: return "PNG";
    case ImageContainer::Jpeg: return "JPEG";
    case ImageContainer::Bmp: return "BMP";
    case ImageContainer::Tiff: return "TIFF";
    default: return "this format";
    }
}

}  // namespace

// Fails before any encoding: an existing target must be a file that is not read-only, a new one
// needs its folder, and a bare file name is taken as in the current folder and passes.
void checkOutputName(const std::string& path) {
    const std::string failed = "cannot write " + path + ": ";
    if (containerOfName(path) == ImageContainer::Unknown)
        throw ImageFileError(failed + "give it a .png, .jpg, .bmp or .tif name");
    const std::wstring widePath = pshost::widen(path);
    const DWORD attributes = GetFileAttributesW(widePath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw ImageFileError(failed + "a folder has that name");
        if (attributes & FILE_ATTRIBUTE_READONLY) throw ImageFileError(failed + "the file is read-only");
        return;
    }
    const std::string folder = folderOf(path);
    if (folder.empty()) return;
    const DWORD folderAttributes = GetFileAttributesW(pshost::widen(folder).c_str());
    if (folderAttributes == INVALID_FILE_ATTRIBUTES || !(folderAttributes & FILE_ATTRIBUTE_DIRECTORY))
        throw ImageFileError(failed + "the folder " + folder + " does not exist");
}

void writeImageFile(const std::string& path, const pshost::PlanarImage& image, bool gray, bool alpha) {
    checkOutputName(path);
    const std::wstring widePath = pshost::widen(path);
    const ImageContainer kind = containerOfName(path);
    // Unknown cannot reach here after checkOutputName, so the last branch is TIFF.
    const GUID container = kind == ImageContainer::Png    ? GUID_ContainerFormatPng
                           : kind == ImageContainer::Jpeg ? GUID_ContainerFormatJpeg
                           : kind == ImageContainer::Bmp  ? GUID_ContainerFormatBmp
                                                          : GUID_ContainerFormatTiff;

    const bool sixteenBit = image.sampleBytes() == 2;
    // alpha outranks gray, so a grey picture with transparency is written as RGBA; two-byte
    // samples ask for 16 bits, any other size for 8.
    WICPixelFormatGUID format = alpha ? (sixteenBit ? GUID_WICPixelFormat64bppRGBA : GUID_WICPixelFormat32bppBGRA)
                                : gray ? (sixteenBit ? GUID_WICPixelFormat16bppGray : GUID_WICPixelFormat8bppGray)
                                       : (sixteenBit ? GUID_WICPixelFormat48bppRGB : GUID_WICPixelFormat24bppBGR);
    // The partial file sits beside the target, so the final rename stays on one volume and the
    // target keeps its old contents until then.
    const std::wstring temporary = widePath + L".psrun-partial";
    // Holds an encoding failure until the block ends, so the stream has closed the partial file
    // before it is deleted and the failure rethrown.
    std::exception_ptr failure;
    {
        Com<IWICImagingFactory> factory;
        createFactory(factory);
        Com<IWICStream> stream;
        check(factory->CreateStream(stream.out()), "cannot write " + path);
        // Outside the try: when the partial file cannot be opened there is none to delete.
        check(stream->InitializeFromFilename(temporary.c_str(), GENERIC_WRITE),
              "cannot write " + path + ": the folder is missing or not writable");
        try {
            Com<IWICBitmapEncoder> encoder;
            check(factory->CreateEncoder(container, nullptr, encoder.out()), "no encoder for " + path);
            checkWrite(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache), path);
            Com<IWICBitmapFrameEncode> frame;
            Com<IPropertyBag2> properties;
            checkWrite(encoder->CreateNewFrame(frame.out(), properties.out()), path);
            if (container == GUID_ContainerFormatPng) choosePngFilter(properties.get());
            checkWrite(frame->Initialize(properties.get()), path);
            checkWrite(frame->SetSize(static_cast<UINT>(image.width()), static_cast<UINT>(image.height())), path);
            checkWrite(frame->SetPixelFormat(&format), path);
            // the encoder may answer with the nearest format it can store
            const RowLayout* layout = layoutOf(format);
            // Judged on the format the encoder answered, not the one asked.
            if (!layout) throw ImageFileError("cannot write " + path + ": the encoder offers no pixel format psrun knows");
            // Notes go to stderr and the file is still written, at what the format keeps.
            if (sixteenBit && !isSixteenBit(*layout))
                std::fprintf(stderr, "psrun: note: %s keeps 8 bits per sample; %s is written with 8\n",
                             formatName(kind), path.c_str());
            if (alpha && !hasAlpha(*layout))
                std::fprintf(stderr, "psrun: note: %s keeps no transparency; %s is written laid over white\n",
                             formatName(kind), path.c_str());
            // Tested on every write with a one-pixel encode in memory.
            const bool swap = encoderSwapsSamples(factory.get(), container, format, *layout);
            const UINT stride = static_cast<UINT>(image.width() * bytesPerPixel(*layout));
            std::vector<std::uint8_t> band(static_cast<std::size_t>(stride) * kBandRows);
            for (int top = 0; top < image.height(); top += static_cast<int>(kBandRows)) {
                const int rows = std::min<int>(static_cast<int>(kBandRows), image.height() - top);
                for (int i = 0; i < rows; ++i)
                    packRow(image, top + i, gray, alpha, *layout, band.data() + static_cast<std::size_t>(i) * stride);
                // Swaps only the bytes this band filled.
                if (swap) swapSamples(band.data(), static_cast<std::size_t>(stride) * rows);
                checkWrite(frame->WritePixels(static_cast<UINT>(rows), stride, stride * static_cast<UINT>(rows),
                                              band.data()),
                           path);
            }
            // The frame is committed before the encoder.
            checkWrite(frame->Commit(), path);
            checkWrite(encoder->Commit(), path);
        } catch (...) {
            failure = std::current_exception();
        }
    }  // the stream closes the file here
    if (failure) {
        DeleteFileW(temporary.c_str());
        std::rethrow_exception(failure);
    }
    // Replacing a read-only file succeeds on some file systems; it is refused
    // here whatever the one underneath does.
    if (isReadOnly(widePath)) {
        // The partial file goes before the refusal, as on every other failure path.
        DeleteFileW(temporary.c_str());
        throw ImageFileError("cannot write " + path + ": the file is read-only");
    }
    // One rename replaces the target; on failure the partial file is deleted, disk-full codes get
    // their own message and every other code the open-file one.
    if (!MoveFileExW(temporary.c_str(), widePath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const DWORD error = GetLastError();
        DeleteFileW(temporary.c_str());
        if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL)
            throw ImageFileError("cannot write " + path + ": the disk is full");
        throw ImageFileError("cannot write " + path + ": another program has the file open");
    }
}

}  // namespace psrun
