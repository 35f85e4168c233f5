/*
 * Turns a path or a block of memory into a libgsf input and hands either to readFrom, which opens
 * the container, picks a child by name and has readWhole copy its bytes out. The libgsf objects
 * are released on the failure paths too, and a library error ends up as text in `message`. The
 * stream's name is stored before its bytes are read, because readWhole's messages begin with it.
 */
#include "ole_stream.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <strings.h>

#include <cstring>
#include <mutex>

namespace qvsheet {

namespace {

constexpr size_t kReadBytes = 64 * 1024;
// The stream an encrypted package (a password-protected .xlsx) keeps its zip archive in.
constexpr const char kEncryptedPackage[] = "EncryptedPackage";

// libgsf logs what it finds wrong in a damaged file on standard error as well as failing; the
// failure becomes this program's own message, so the log is dropped.
void ignoreLog(const gchar *, GLogLevelFlags, const gchar *, gpointer) {}

void quietLibrary() {
    // g_log_set_handler adds another handler with each call, so the flag keeps this to one pair
    // per process, even when several threads open files at once.
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char *domain : {"libgsf", "libgsf:msole"})
            g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_MASK), ignoreLog, nullptr);
    });
}

std::string takeError(GError *error, const char *otherwise) {
    std::string text = error && error->message ? error->message : otherwise;
    if (error) g_error_free(error);
    return text;
}

// The child's bytes, whole.
bool readWhole(GsfInput *child, uint64_t maxBytes, OleStream &stream, std::string &message) {
    gsf_off_t size = gsf_input_size(child);
    // The sign is tested before the cast, which would make a negative size huge. The bound comes
    // before the resize, so a size claimed by a damaged file cannot allocate more than the caller
    // allows.
    if (size < 0 || uint64_t(size) > maxBytes) {
        message = stream.name + " stream: larger than " + std::to_string(maxBytes) +
                  " bytes (a larger --max-part-size is needed)";
        return false;
    }
    stream.bytes.resize(size_t(size));
    // A stream of 150000 bytes comes in steps of 65536, 65536 and 18928; an empty one skips the
    // loop and succeeds. After a failed step the buffer has its full length but not its full
    // contents, so `stream` counts only when the result is true.
    for (size_t done = 0; done < stream.bytes.size();) {
        size_t n = stream.bytes.size() - done < kReadBytes ? stream.bytes.size() - done
                                                           : kReadBytes;
        if (!gsf_input_read(child, n, reinterpret_cast<guint8 *>(&stream.bytes[done]))) {
            message = stream.name + " stream: damaged (its sectors cannot be read)";
            return false;
        }
        done += n;
    }
    return true;
}

bool readFrom(GsfInput *input, const char *const *names, size_t count, uint64_t maxBytes,
              OleStream &stream, std::string &message) {
    quietLibrary();
    GError *error = nullptr;
    GsfInfile *file = gsf_infile_msole_new(input, &error);
    // The opened file holds its own reference, so the caller's is dropped here whether or not the
    // opening worked; callers must not use `input` after this call.
    g_object_unref(input);
    if (!file) {
        message = "a damaged compound file (the container of .xls workbooks): " +
                  takeError(error, "unreadable");
        return false;
    }
    int children = gsf_infile_num_children(file);
    int found = -1;
    bool encrypted = false;
    // The wanted names form the outer loop, so an earlier name wins even where a later one stands
    // first in the directory. `encrypted` may stay unset when a match ends the search, but it is
    // read only when nothing matched.
    for (size_t n = 0; n < count && found < 0; ++n)
        for (int i = 0; i < children; ++i) {
            const char *name = gsf_infile_name_by_index(file, i);
            if (!name) continue;
            if (strcasecmp(name, kEncryptedPackage) == 0) encrypted = true;
            if (strcasecmp(name, names[n]) == 0) {
                found = i;
                break;
            }
        }
    if (found < 0) {
        g_object_unref(file);
        if (encrypted) {
            message = "an encrypted (password-protected) workbook: it cannot be read";
            return false;
        }
        message = "a compound file without a";
        for (size_t n = 0; n < count; ++n)
            message += std::string(n ? " or " : " ") + names[n];
        message += " stream: not an .xls workbook";
        return false;
    }
    stream.name = gsf_infile_name_by_index(file, found);
    GsfInput *child = gsf_infile_child_by_index(file, found);
    bool ok = child && readWhole(child, maxBytes, stream, message);
    if (child) g_object_unref(child);
    g_object_unref(file);
    // readWhole did not run without a child, so the message is still to be written; otherwise it
    // has written its own.
    if (!child) message = stream.name + " stream: cannot be opened";
    return ok;
}

}  // namespace

bool isOleSignature(const void *head, size_t size) {
    return size >= kOleSignatureBytes && std::memcmp(head, kOleSignature, kOleSignatureBytes) == 0;
}

bool readOleStream(const std::string &path, const char *const *names, size_t count,
                   uint64_t maxBytes, OleStream &stream, std::string &message) {
    GError *error = nullptr;
    GsfInput *input = gsf_input_stdio_new(path.c_str(), &error);
    if (!input) {
        message = "cannot be read: " + takeError(error, "unknown error");
        return false;
    }
    return readFrom(input, names, count, maxBytes, stream, message);
}

bool readOleStreamMemory(const void *data, size_t size, const char *const *names, size_t count,
                         uint64_t maxBytes, OleStream &stream, std::string &message) {
    // FALSE leaves the bytes with the caller: libgsf neither copies nor frees them, so they must
    // last until readFrom returns.
    GsfInput *input =
        gsf_input_memory_new(static_cast<const guint8 *>(data), gsf_off_t(size), FALSE);
    if (!input) {
        message = "out of memory";
        return false;
    }
    return readFrom(input, names, count, maxBytes, stream, message);
}

}  // namespace qvsheet
