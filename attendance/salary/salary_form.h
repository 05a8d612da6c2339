#pragma once
// The salary record of a user as the salary window shows and takes it: the numeric
// fields with their controls and ranges, the nine cost-item notes and the bank texts
// (at most 9 characters), the dates, the allowance times and the insurance grades.
#include "datastore/records/record_payroll.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vigil {

enum class SalaryNumberKind { kFloat, kSigned32, kUnsigned16, kUnsigned32 };

struct SalaryNumberField {
  int controlId;
  size_t offset;  // into SalaryRecord
  SalaryNumberKind kind;
  uint32_t max = 0;  // unsigned kinds: the range 0..max
};

// Every numeric field of the window, in the order of the form.
const std::vector<SalaryNumberField>& SalaryNumberFields();

// The field's value as the form shows it: a float with the fewest digits (6 at least)
// that read back as the same float.
wxString SalaryNumberText(const SalaryRecord& rec, const SalaryNumberField& field);
// Takes `text` into the field of `rec`. False, with the message for the operator in
// `error` and `rec` unchanged, when the text is not a number of the field's kind or is
// outside its range.
bool ParseSalaryNumber(const wxString& text, const SalaryNumberField& field, SalaryRecord& rec, wxString& error);

// The texts of the record: the notes of cost items 1 to 9 (indices 0-8), the bank branch
// code (10) and the account number (11).
constexpr int kSalaryTextChars = 9;
constexpr int kBankBranchText = 10;
constexpr int kBankAccountText = 11;
wxString SalaryText(const SalaryRecord& rec, int index);
// Stores at most 9 characters, zero-terminated and zero-filled.
void SetSalaryText(SalaryRecord& rec, int index, const wxString& text);

// A date a picker can show: year 1900 to 9999, month 1 to 12, a day of that month.
bool IsShowableSalaryDate(const SalaryDate& date);
// Every date of the record that cannot be shown (unset, damaged, a picker without a
// date) becomes 1 January 2001.
void CorrectSalaryDates(SalaryRecord& rec);

// The minutes since midnight a time picker shows for a stored time: 0 to 1439, and 0 for
// a stored value outside the day.
int ShownSalaryMinutes(int32_t stored);

// The list index of a stored insurance grade: -1 (no selection) for a value that is no
// index of the 50-grade table.
int SalaryGradeSelection(uint8_t stored);
// The grade stored for a list selection: the index, or the previous grade when nothing
// is selected (never 255 for "none").
uint8_t SalaryGradeToStore(int selection, uint8_t previous);
// An insured amount as the grade lists show it: truncated to an integer, "%6d".
wxString SalaryGradeText(float amount);

}  // namespace vigil
