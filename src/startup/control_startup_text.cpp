#include "startup/control_startup_text.h"

#include "run/file_paths.h"

namespace {

bool On(Flag flag) { return flag == 1; }

// "text " when the text is not empty.
void PutOptional(CommandLine& line, std::string_view value) {
  if (!value.empty()) line.Value(value).Put(" ");
}

void AddAddressLines(CommandFileText& file, const AddressTable& table) {
  for (const AddressEntry& entry : table.Entries) {
    // The first slot not in use ends the table: InUse values 1, 1, 0, 1 give two pairs of lines,
    // and the fourth slot is not reached.
    if (entry.InUse != 1) break;
    CommandLine protocol;
    protocol.Put("QELPADDR ");
    PutOptional(protocol, entry.PaddrAf.view());
    PutOptional(protocol, entry.Paddr.view());
    if (!entry.PaddrBcast.empty()) protocol.Put("b ").Value(entry.PaddrBcast.view()).Put(" ");
    protocol.Put("a inet");
    file.AddLine(protocol);

    CommandLine user;
    user.Put("QELUADDR ");
    PutOptional(user, entry.UaddrAf.view());
    PutOptional(user, entry.Uaddr.view());
    if (!entry.UaddrBcast.empty()) user.Put("broadcast ").Value(entry.UaddrBcast.view()).Put(" ");
    if (!entry.Smask.empty()) user.Put("submask ").Value(entry.Smask.view()).Put(" ");
    file.AddLine(user);
  }
}

// The first type that is on wins, so an entry with TypeN and TypeD both 1 gives "n inet". With
// none on, the words are empty and the line just has a second blank.
std::string_view TypeWords(const ProtocolListEntry& entry) {
  if (On(entry.TypeN)) return "n inet";
  if (On(entry.TypeH)) return "h inet";
  if (On(entry.TypeS)) return "s inet";
  if (On(entry.TypeD)) return "default";
  return "";
}

void AddProtocolListLines(CommandFileText& file, const ProtocolListTable& table) {
  for (const ProtocolListEntry& entry : table.Entries) {
    if (entry.InUse != 1) break;
    CommandLine line;
    line.Put("QELPLIST ").Put(TypeWords(entry)).Put(" ");
    PutOptional(line, entry.Uaddr.view());
    // An empty element is skipped and does not end the list, unlike a table slot that is not in
    // use.
    for (const PlistElement& element : entry.Plist) {
      PutOptional(line, element.Af.view());
      PutOptional(line, element.Addr.view());
    }
    file.AddLine(line);
  }
}

}  // namespace

bool ControlStartupWanted(const ConfigModel& model) {
  const ControlSettings& c = model.Control;
  return On(c.LocalIPC) || On(c.INETAccess) || On(c.NETBIOSAccess);
}

CommandFileText BuildControlStartupText(const ConfigModel& model, const ControlStartupValues& values) {
  const ControlSettings& control = model.Control;
  bool netbiosOnly = On(control.NETBIOSAccess) && !On(control.LocalIPC) && !On(control.INETAccess);

  CommandFileText file;
  CommandLine drivers;
  drivers.Put("START  /MIN ").Put(values.productDrive).Put(kProductControlProgram).Put(" /P");
  if (On(control.LocalIPC)) drivers.Put(" vorn_os$");
  if (On(control.INETAccess) || (On(control.LocalIPC) && values.tcpipSetupPresent == 1 && values.localStartFlag == 1))
    drivers.Put(" vorn_in$");
  if (On(control.NETBIOSAccess)) drivers.Put(" vorn_nb$");
  file.AddLine(drivers);

  if (!netbiosOnly) {
    file.AddLine(CommandLine().Put("INETWAIT"));
    if (values.startFileMode == 1)
      file.AddLine(CommandLine().Put("CALL ").Put(values.productDrive).Put(kProductInterfaceSetupFile));
    else if (values.startFileMode == 2)
      file.AddLine(
          CommandLine().Put("CALL ").Put(values.tcpipProductDrive).Put(values.tcpipProductDir).Put(kTcpipSetupFile));
  }

  if (model.AddressingActive == 1) {
    AddAddressLines(file, model.Netbios.Addresses);
    AddProtocolListLines(file, model.Netbios.ProtocolList);
  }

  if (!netbiosOnly) {
    if (values.tcpipSetupPresent == 1)
      file.AddLine(
          CommandLine().Put("CALL ").Put(values.tcpipProductDrive).Put(values.tcpipProductDir).Put(kTcpipStartFile));
    if (values.protocolIni.namesZeklxcfg && values.protocolIni.namesTcpbeui)
      file.AddLine(CommandLine().Put("DETACH  ").Put(values.productDrive).Put(kNetbiosOverTcpipProgram));
  }

  // Every line already carries its CR LF: the text ends with the last line's
  // CR LF and the Ctrl-Z.
  file.Finish({});
  return file;
}
