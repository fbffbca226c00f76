// SPDX-License-Identifier: GPL-3.0-or-later
#include "image/TiffFile.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace tiffreader {

namespace {

// The GeoTIFF tags, known to libtiff from here on so it reads them as the types they are and
// does not warn about unknown tags.
const TIFFFieldInfo kGeoTiffFields[] = {
    {33550, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelPixelScale")},
    {33922, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelTiepoint")},
    {34264, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelTransformation")},
    {34735, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_SHORT, FIELD_CUSTOM, 1, 1, const_cast<char*>("GeoKeyDirectory")},
    {34736, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("GeoDoubleParams")},
    {34737, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_ASCII, FIELD_CUSTOM, 1, 0, const_cast<char*>("GeoAsciiParams")},
};

// Set once in setUpLibtiff and read by addGeoTiffFields whenever libtiff prepares a handle's tags;
// null when no other extender was registered before.
TIFFExtendProc previousExtender = nullptr;

void addGeoTiffFields(TIFF* tif)
{
    TIFFMergeFieldInfo(tif, kGeoTiffFields, sizeof kGeoTiffFields / sizeof kGeoTiffFields[0]);
    // libtiff holds a single extender, so one registered earlier by other code keeps working only
    // if it is called from here.
    if (previousExtender)
        previousExtender(tif);
}

// Process-wide settings of libtiff, made once: the GeoTIFF tags, and no message printed by the
// few paths that still use the global handlers (each handle has its own collecting ones).
void setUpLibtiff()
{
    // Running this twice would make TIFFSetTagExtender return addGeoTiffFields itself as the
    // previous extender, and addGeoTiffFields would then call itself without end.
    static std::once_flag once;
    std::call_once(once, [] {
        previousExtender = TIFFSetTagExtender(addGeoTiffFields);
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

using Source = TiffFile::Source;

// Gives the number of bytes delivered, which is less than `size` at the end of the source; libtiff
// takes a short count as a failed read.
tmsize_t readSource(thandle_t h, void* buf, tmsize_t size)
{
    auto* s = static_cast<Source*>(h);
    if (size <= 0)
        return 0;
    if (s->file)
        return static_cast<tmsize_t>(std::fread(buf, 1, static_cast<std::size_t>(size), s->file));
    // A seek may have left pos beyond the end; the difference is then negative and is clamped to
    // 0. With size 100 and pos 90, a request for 20 bytes gives 10.
    const long long n = std::clamp<long long>(s->size - s->pos, 0, size);
    if (n > 0)
        std::memcpy(buf, s->data + s->pos, static_cast<std::size_t>(n));
    s->pos += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t writeNothing(thandle_t, void*, tmsize_t)
{
    return -1; // opened for reading only
}

// Returns the new absolute position, or -1 cast to the unsigned toff_t on failure. For a file the
// C stream keeps the position; `pos` serves memory sources only.
toff_t seekSource(thandle_t h, toff_t off, int whence)
{
    auto* s = static_cast<Source*>(h);
    // toff_t is unsigned, so a larger value would turn negative in the signed arithmetic below.
    if (off > static_cast<toff_t>(INT64_MAX))
        return static_cast<toff_t>(-1);
    const auto offset = static_cast<long long>(off);
    if (s->file)
        return fileio::seek(s->file, offset, whence) == 0 ? static_cast<toff_t>(fileio::tell(s->file))
                                                          : static_cast<toff_t>(-1);
    // Stays 0 for SEEK_SET. Since pos and size are not negative, INT64_MAX - base below cannot
    // overflow.
    long long base = 0;
    if (whence == SEEK_CUR)
        base = s->pos;
    else if (whence == SEEK_END)
        base = s->size;
    if (offset > INT64_MAX - base)
        return static_cast<toff_t>(-1);
    // A position past the end is accepted here; readSource then delivers 0 bytes.
    s->pos = base + offset;
    return static_cast<toff_t>(s->pos);
}

int closeNothing(thandle_t)
{
    return 0; // the file belongs to the TiffFile
}

toff_t sizeOfSource(thandle_t h)
{
    return static_cast<toff_t>(static_cast<Source*>(h)->size);
}

// Returning 0 tells libtiff that there is no mapping, so it falls back on the read and seek
// callbacks.
int mapNothing(thandle_t, void**, toff_t*)
{
    return 0;
}

void unmapNothing(thandle_t, void*, toff_t) {}

} // namespace

bool looksLikeTiff(const unsigned char* head, std::size_t got)
{
    if (got < 4)
        return false;
    // The 16-bit number after the byte-order mark is stored in that order: 42 (TIFF) or 43
    // (BigTIFF) comes first after "II" and second after "MM".
    const bool intel = head[0] == 'I' && head[1] == 'I' && (head[2] == 42 || head[2] == 43) && head[3] == 0;
    const bool motorola = head[0] == 'M' && head[1] == 'M' && head[2] == 0 && (head[3] == 42 || head[3] == 43);
    return intel || motorola;
}

int TiffFile::collectError(TIFF*, void* user, const char* module, const char* fmt, va_list ap)
{
    auto* self = static_cast<TiffFile*>(user);
    // Only the first error is kept, since later ones tend to follow from it. decodeBlocks also
    // takes a non-empty error_ as a failed decode, so nothing may clear it in between.
    if (self->error_.empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, fmt, ap);
        self->error_ = (module && *module ? std::string(module) + ": " : std::string()) + text;
    }
    // Non-zero tells libtiff the message is dealt with, so it does not go on to the global
    // handler.
    return 1;
}

int TiffFile::dropWarning(TIFF*, void*, const char*, const char*, va_list)
{
    return 1; // warnings are about files libtiff reads anyway
}

std::unique_ptr<TiffFile> TiffFile::openFile(const char* path, std::string& error)
{
    std::unique_ptr<TiffFile> self(new TiffFile);
    self->name_ = path;
    self->file_ = fileio::open(path, "rb", error);
    if (!self->file_)
        return nullptr;
    self->size_ = fileio::remainingBytes(self->file_.get());
    if (self->size_ < 0) {
        error = "cannot read " + fileio::describe(path, "read error");
        return nullptr;
    }
    // The source borrows the stream; file_ keeps ownership.
    self->source_.file = self->file_.get();
    self->source_.size = self->size_;
    return open(std::move(self), error);
}

std::unique_ptr<TiffFile> TiffFile::openMemory(const unsigned char* data, std::size_t size, const char* name,
                                               std::string& error)
{
    std::unique_ptr<TiffFile> self(new TiffFile);
    self->name_ = name;
    self->size_ = static_cast<long long>(size);
    // The bytes are not copied: the caller must keep them alive as long as the TiffFile.
    self->source_.data = data;
    self->source_.size = self->size_;
    return open(std::move(self), error);
}

std::unique_ptr<TiffFile> TiffFile::open(std::unique_ptr<TiffFile> self, std::string& error)
{
    setUpLibtiff();
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    // libtiff keeps this raw pointer and the one to source_. Both stay valid when the unique_ptr
    // is moved, because the object itself does not move.
    TIFFOpenOptionsSetErrorHandlerExtR(options, collectError, self.get());
    TIFFOpenOptionsSetWarningHandlerExtR(options, dropWarning, self.get());
    // "m": no memory mapping, every byte goes through the source above.
    self->tif_ = TIFFClientOpenExt(self->name_.c_str(), "rm", &self->source_, readSource, writeNothing, seekSource,
                                   closeNothing, sizeOfSource, mapNothing, unmapNothing, options);
    // The handle has taken over the handlers by now, so the options can go whether or not the
    // opening worked.
    TIFFOpenOptionsFree(options);
    if (!self->tif_) {
        // The text must be built before `self` is destroyed on return, as it holds the name and
        // libtiff's message.
        error = self->describe("is not a TIFF this program can read");
        return nullptr;
    }
    return self;
}

TiffFile::~TiffFile()
{
    // Null when opening failed. The members are destroyed after this body, so the stream and
    // error_ still exist if TIFFClose calls back.
    if (tif_)
        TIFFClose(tif_);
}

std::string TiffFile::describe(const std::string& what) const
{
    std::string out = "'" + name_ + "' " + what;
    if (!error_.empty())
        out += " (libtiff: " + error_ + ")";
    return out;
}

} // namespace tiffreader
