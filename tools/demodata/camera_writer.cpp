// Stage camera files in the console's byte order.
#include "tools/demodata/camera_writer.h"

#include "tools/demodata/prs_writer.h"

namespace demodata {

Bytes CameraRecordsFile(const std::vector<CameraRecord>& records) {
    Bytes out;
    for (const CameraRecord& r : records)
        for (const std::uint32_t w : r) PutBE32(out, w);
    return out;
}

Bytes CameraLinesFile(const std::vector<CameraLine>& lines) {
    Bytes out;
    for (const CameraLine& l : lines) {
        for (const std::uint32_t w : l.words) PutBE32(out, w);
        for (const std::uint16_t h : l.halves) PutBE16(out, h);
        out.insert(out.end(), l.tail.begin(), l.tail.end());
    }
    return out;
}

Bytes CameraPackage(const std::vector<Bytes>& sections) {
    Bytes out;
    PutBE32(out, static_cast<std::uint32_t>(sections.size()));
    for (std::size_t i = 0; i < 7; ++i)
        PutBE32(out, i < sections.size() ? static_cast<std::uint32_t>(sections[i].size()) : 0);
    for (const Bytes& s : sections) out.insert(out.end(), s.begin(), s.end());
    return out;
}

Bytes CameraPackagePrs(const std::vector<Bytes>& sections) { return PrsCompress(CameraPackage(sections)); }

} // namespace demodata
