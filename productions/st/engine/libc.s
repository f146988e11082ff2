| The one helper of the compiler's runtime that the engine may need: a
| 32-bit multiply from the 68000's 16-bit one (Debian's libgcc is built
| for the 68020 and would stop a 68000 with an address error).
        .text
        .globl  __mulsi3
__mulsi3:
        move.w  4(sp),d0
        mulu.w  10(sp),d0
        move.w  6(sp),d1
        mulu.w  8(sp),d1
        add.w   d1,d0
        swap    d0
        clr.w   d0
        move.w  6(sp),d1
        mulu.w  10(sp),d1
        add.l   d1,d0
        rts

| void eng_scroll_shift(u16* rows, u8* screen): the scroller's 16 rows of
| 21 words move 2 pixels left (a long read, shift and the high word kept),
| and the first 20 words of each go to plane 0 of the screen lines.
        .globl  eng_scroll_shift
eng_scroll_shift:
        movem.l d2/a2,-(sp)
        move.l  12(sp),a0
        move.l  16(sp),a1
        moveq   #15,d2
1:      move.l  a0,a2
        .rept   20
        move.l  (a0),d0
        lsl.l   #2,d0
        swap    d0
        move.w  d0,(a0)+
        .endr
        move.w  (a0),d0
        lsl.w   #2,d0
        move.w  d0,(a0)+
        .irp    k,0,8,16,24,32,40,48,56,64,72,80,88,96,104,112,120,128,136,144,152
        move.w  (a2)+,\k(a1)
        .endr
        lea     160(a1),a1
        dbra    d2,1b
        movem.l (sp)+,d2/a2
        rts
