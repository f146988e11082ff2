/* One block of code and data from BASE, then the cleared memory. */
SECTIONS {
  . = BASE;
  .text : { *(.text.start) *(.text*) *(.rodata*) *(.data*) . = ALIGN(2); }
  .bss : { __bss_start = .; *(.bss*) *(COMMON) . = ALIGN(2); __bss_end = .; }
  /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}
