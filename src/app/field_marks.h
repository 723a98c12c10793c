#pragma once
// A field whose text the program could not use is marked until it can:
// red text and a tip that says what is wrong.
class QLineEdit;

namespace pom {

struct FormWidgets;

// Marks the interval, window length and threshold fields now and on every
// change of their text.
void markFieldsAsTheyChange(const FormWidgets& widgets);

} // namespace pom
