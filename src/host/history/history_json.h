// `kade history --json`: one JSON object with every entry of the machine's
// history, newest first (the README lists its fields).
#pragma once

#include <iosfwd>
#include <string>

#include "host/history/history_store.h"
#include "host/report/json_fields.h"

namespace host {

class HistoryJson {
 public:
  HistoryJson(std::string machine, bool patch) : machine_(std::move(machine)), patch_(patch) {}

  void Add(const HistoryEntry& entry);
  // The whole report on one line; error is kade's own, empty when none.
  void Print(int exitStatus, const std::string& error, std::ostream& out) const;

 private:
  std::string machine_;
  bool patch_;
  Json entries_ = Json::array();
};

}  // namespace host
