#pragma once
/* The desk card reader library "HIDApi.so": six C functions over the HID devices of
 * the system (hidraw). A handle is a file descriptor of the opened device, never below
 * 3, so that 0 means "none"; input reports are read from it with read(2), one report
 * per call, and poll(2) tells when one is waiting. */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef intptr_t HidHandle;

/* 1 when a device of that vendor and product is attached, else 0. */
int HIDDeviceExist(unsigned short vendor, unsigned short product);
/* Opens the first device of that vendor and product: access 0 for feature reports,
 * 1 for reading input reports. The two reserved arguments are 0. 0 when none opens. */
HidHandle OpenFirstHIDDevice(unsigned short vendor, unsigned short product, int reserved1, int reserved2,
                             int access);
/* Opens the device after the one opened last by either call; 0 when there is none. */
HidHandle OpenNextHIDDevice(unsigned short vendor, unsigned short product, int reserved1, int reserved2,
                            int access);
/* 1 when the handle was closed. */
int CloseHIDDevice(HidHandle handle);
/* Sends or fetches a feature report (byte 0 the report id): 1 on success, else 0. */
int SetFeature(HidHandle handle, const unsigned char* report, int length);
int GetFeature(HidHandle handle, unsigned char* report, int length);

typedef int (*HIDDeviceExistFn)(unsigned short, unsigned short);
typedef HidHandle (*OpenHIDDeviceFn)(unsigned short, unsigned short, int, int, int);
typedef int (*CloseHIDDeviceFn)(HidHandle);
typedef int (*SetFeatureFn)(HidHandle, const unsigned char*, int);
typedef int (*GetFeatureFn)(HidHandle, unsigned char*, int);

#ifdef __cplusplus
}
#endif
