#pragma once
// Salary amounts are shown and summed with the number of decimals of the leave
// settings (0, 1 or 2).
namespace vigil {

// Rounds `value` to `decimals` places the way it is printed ("%6.0f", "%6.1f",
// "%6.2f"). A setting below 0 counts as 0, one above 2 as 2.
void RoundSalaryValue(float& value, int decimals);

}  // namespace vigil
