// Employees, payroll and badge attendance.

export interface EmployeeDto {
  id: number;
  name: string;
  phone: string;
  /** "daily" or "monthly". */
  payType: string;
  baseSalary: number;
  bonusPerRepair: number;
  commissionPercent: number;
  badgeCode: string;
  rowVersion: number;
}

/** The employee that a save sends: the back end assigns the badge itself. */
export type EmployeeSave = Omit<EmployeeDto, 'badgeCode'> & { badgeCode?: string };

export interface EmployeesListFiltersDto {
  search?: string;
  payType?: string;
}

export interface EmployeeSalaryPaymentInsert {
  employeeId: number;
  amount: number;
  paidAt: string;
  note?: string;
  periodMonth?: string | null;
  paymentMethod?: string;
  paymentAccount?: string;
}

export interface EmployeeSalaryPaymentRow {
  id: number;
  employeeId: number;
  amount: number;
  paidAt: string;
  note: string;
  periodMonth: string;
}

export interface EmployeeSalaryDeductionInsert {
  employeeId: number;
  amount: number;
  reason?: string;
  appliedAt: string;
  periodMonth?: string | null;
}

export interface EmployeeSalaryDeductionRow {
  id: number;
  employeeId: number;
  amount: number;
  reason: string;
  appliedAt: string;
  periodMonth: string;
}

export interface EmployeePayrollDetail {
  employee: EmployeeDto;
  month: string;
  repairsCountMonth: number;
  distinctWorkDaysMonth: number;
  repairsValueMonth: number;
  repairsCountAllTime: number;
  repairsValueAllTime: number;
  dueThisMonth: number;
  deductedThisMonth: number;
  paidThisMonth: number;
  owedThisMonth: number;
  totalPaidAllTime: number;
  payments: EmployeeSalaryPaymentRow[];
  deductions: EmployeeSalaryDeductionRow[];
}

export interface EmployeePayrollMonthRow {
  employeeId: number;
  dueThisMonth: number;
  deductedThisMonth: number;
  paidThisMonth: number;
  owedThisMonth: number;
  repairsCountMonth: number;
  repairsValueMonth: number;
}

export interface AttendanceScanResult {
  employeeId: number;
  employeeName: string;
  badgeCode: string;
  /** "in", "out", "ignored" or "done". */
  action: string;
  atTime: string;
  workDate: string;
  dayMinutes: number;
  present: boolean;
}

export interface AttendanceDayRow {
  employeeId: number;
  employeeName: string;
  badgeCode: string;
  firstIn: string;
  lastOut: string;
  minutes: number;
  present: boolean;
}

export interface AttendanceMonthDay {
  date: string;
  firstIn: string;
  lastOut: string;
  minutes: number;
  sessions: number;
  open: boolean;
  autoClosed: boolean;
}

export interface AttendanceSession {
  id: number;
  workDate: string;
  checkIn: string;
  checkOut: string;
  minutes: number;
  open: boolean;
  autoClosed: boolean;
}

export interface AttendanceMonthReport {
  employeeId: number;
  month: string;
  workedDays: number;
  totalMinutes: number;
  days: AttendanceMonthDay[];
  sessions: AttendanceSession[];
}
