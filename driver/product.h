// Build constants naming the product in the banner, the legal notice and the decoder's messages.
#pragma once

inline constexpr const char *product_name = "Varnel(R) Kovrin Suite";
inline constexpr const char *product_version = "8.0.1.1.163.015";
inline constexpr const char *legal_notice = "Copyright (C) Varnel 2026.";
