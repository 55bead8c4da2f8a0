// The pod carrier robots' archives: framed squares.
#include "tools/demodata/textures/pod_carrier_lists_writer.h"

#include "tools/demodata/textures/screen_lists_writer.h"

namespace demodata {

// Writes two placeholder archives of two pictures each, with ids 12200 to 12201 and 12220 to
// 12221; if the first fails, the second is not attempted.
bool WritePodCarrierLists(const std::string& dataFolder) {
    const std::string prs = dataFolder + "prs";
    return WritePlaceholderList(prs, kNamieList, "enami", kPodCarrierPictures, kPodCarrierFirstId) &&
           WritePlaceholderList(prs, kAkahigeList, "eakah", kPodCarrierPictures, kPodCarrierFirstId + 20);
}

} // namespace demodata
