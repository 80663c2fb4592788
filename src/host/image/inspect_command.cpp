/*
 * Parses and runs the inspect command, which works out an image's description afresh and prints it
 * as machine.toml text or JSON. RunInspect opens the image read-only, renders the text and closes
 * the image before it writes anything, so a failed close leaves neither a stored file nor a normal
 * report. The later steps use only what OpenImage still holds in memory after Close.
 */
#include "host/image/inspect_command.h"

#include <fstream>
#include <ostream>

#include <nlohmann/json.hpp>

#include "host/commands/drive_option.h"
#include "host/commands/exit_status.h"
#include "host/image/image_description.h"
#include "host/image/image_machine.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// Every kind other than remote and removable is reported as fixed.
const char* KindName(kernel::DriveKind kind) {
  return kind == kernel::DriveKind::Remote ? "remote" : kind == kernel::DriveKind::Removable ? "removable" : "fixed";
}

}  // namespace

// Options may stand before or after the image. Returns nothing, with *error set, at the first bad
// argument.
std::optional<InspectOptions> ParseInspectCommand(const std::vector<std::string>& arguments, std::string* error) {
  InspectOptions options;
  bool imageGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--store") {
      options.store = true;
    } else if (argument == "--json") {
      options.json = true;
    } else if (TakeDriveOption(arguments, &i, &options.overrides, error)) {
      // True means only that the argument was a drive option; error text set along with it means a
      // bad one.
      if (!error->empty()) return std::nullopt;
    } else if (!argument.empty() && argument[0] == '-') {
      *error = "unknown option '" + argument + "' for inspect";
      return std::nullopt;
    } else if (imageGiven) {
      *error = "more than one image given ('" + argument + "')";
      return std::nullopt;
    } else {
      // An empty argument also lands here, since it does not start with a dash.
      options.image = argument;
      imageGiven = true;
    }
  }
  if (!imageGiven) {
    *error = "inspect needs a disk IMAGE file";
    return std::nullopt;
  }
  return options;
}

int RunInspect(const InspectOptions& options, std::ostream& out, std::ostream& err) {
  // With --json a failure also puts an object on out, so that a reader of out gets its status and
  // message there.
  auto fail = [&](int status, const std::string& message) {
    err << "kade: " << message << "\n";
    if (options.json)
      out << nlohmann::json{{"image", options.image.string()}, {"status", status}, {"error", message}}.dump() << "\n";
    return status;
  };
  if (!IsDiskImage(options.image)) return fail(kExitUsage, options.image.string() + ": not a disk image file");
  // The first true opens the image read-only; the second ignores a stored description, so --drive
  // works even when one exists.
  ImageOpening opening = OpenImageMachine({options.image, true, options.overrides, true}, err);
  if (!opening.image) return fail(opening.status, opening.error);
  const OpenImage& image = *opening.image;
  const std::string text = DescriptionText(image.description(), image.formats());
  if (std::string problem = opening.image->Close(); !problem.empty()) return fail(kExitBadImage, problem);
  // Its folder exists by now, because opening the image made it.
  const fs::path stored = ImageStateFolder(options.image) / "machine.toml";
  if (options.store) {
    // Replaces an earlier stored description, edits included.
    std::ofstream file(stored, std::ios::binary | std::ios::trunc);
    file << "# The description of " << options.image.filename().string()
         << " that kade found by inspection; edit it, kade takes it as it is.\n"
         << text;
    if (!file) return fail(kExitUsage, stored.string() + ": cannot be written");
  }
  if (!options.json) {
    out << text;
    // Goes to err, so that out holds the description alone and can be redirected to a file.
    if (options.store) err << "kade: stored in " << stored.string() << "\n";
    return kExitDone;
  }
  const kernel::MachineDescription& description = image.description();
  nlohmann::json partitions = nlohmann::json::array();
  for (const PartitionFacts& p : image.partitions()) {
    // The drive stays null for a partition that got no letter; the loop below searches the
    // letter-to-number map backwards.
    nlohmann::json partition{{"number", p.number},
                             {"primary", p.primary},
                             {"active", p.active},
                             {"file-system", p.fileSystem},
                             {"drive", nullptr}};
    for (const auto& [letter, number] : description.partitions)
      if (number == p.number) partition["drive"] = std::string(1, letter);
    partitions.push_back(partition);
  }
  nlohmann::json drives = nlohmann::json::object();
  // at() throws on a missing letter; opening the image gave each letter in partitions an entry in
  // both drives and formats.
  for (const auto& [letter, number] : description.partitions)
    drives[std::string(1, letter)] = {{"partition", number},
                                      {"kind", KindName(description.drives.at(letter))},
                                      {"format", image.formats().at(letter)}};
  // "stored" names the file only when this run wrote it; without --store it is null even if an
  // older one exists.
  nlohmann::json report{{"image", options.image.string()},
                        {"format", image.format()},
                        {"status", kExitDone},
                        {"partitions", partitions},
                        {"description",
                         {{"boot", std::string(1, description.bootDrive)},
                          {"path", description.path},
                          {"codepage", description.codepage},
                          {"country", description.country},
                          {"drives", drives}}},
                        {"stored", options.store ? nlohmann::json(stored.string()) : nlohmann::json(nullptr)}};
  out << report.dump() << "\n";
  return kExitDone;
}

}  // namespace host
