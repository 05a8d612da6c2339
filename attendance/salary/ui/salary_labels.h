#pragma once
// String ids of the salary window's labels.
// A language library carries the same ids with its own texts.
#include <cstdint>

namespace vigil {

enum SalaryLabelId : uint32_t {
  IDS_SALARY_USER = 46220,
  IDS_SALARY_PAY = 46221,
  IDS_SALARY_FIXED_ITEMS = 46222,
  IDS_SALARY_FIXED_ITEM = 46223,  // %d: the item's number
  IDS_SALARY_OTHER = 46224,
  IDS_SALARY_PAY_FIRST = 46230,  // the pay fields' labels in the form's order: 46230 to 46247
  IDS_SALARY_BIRTHDAY = 46250,
  IDS_SALARY_JOINED = 46251,
  IDS_SALARY_LEFT = 46252,
  IDS_SALARY_LUNCH_FROM = 46253,
  IDS_SALARY_LUNCH_TO = 46254,
  IDS_SALARY_HEALTH_GRADE = 46255,
  IDS_SALARY_MEAL_FROM = 46256,
  IDS_SALARY_MEAL_TO = 46257,
  IDS_SALARY_LABOUR_GRADE = 46258,
  IDS_SALARY_BRANCH = 46259,
  IDS_SALARY_ACCOUNT = 46260,
};

}  // namespace vigil
