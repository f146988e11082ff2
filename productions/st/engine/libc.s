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

| void eng_sprite_draw(u8* group, const u32* shifted): 16 rows of two
| groups; per group a mask long (the mask word twice) and two longs of
| planes: screen = screen & mask | planes.
        .globl  eng_sprite_draw
eng_sprite_draw:
        movem.l d2-d3,-(sp)
        move.l  12(sp),a1
        move.l  16(sp),a0
        moveq   #15,d3
1:
        .rept   2
        move.l  (a0)+,d1
        move.l  (a1),d2
        and.l   d1,d2
        or.l    (a0)+,d2
        move.l  d2,(a1)+
        move.l  (a1),d2
        and.l   d1,d2
        or.l    (a0)+,d2
        move.l  d2,(a1)+
        .endr
        lea     160-16(a1),a1
        dbra    d3,1b
        movem.l (sp)+,d2-d3
        rts

| void eng_copy64(u32* dst, const u32* src): one twister line.
        .globl  eng_copy64
eng_copy64:
        move.l  4(sp),a1
        move.l  8(sp),a0
        .rept   16
        move.l  (a0)+,(a1)+
        .endr
        rts

| void eng_clear_groups(u8* first, u16 groups, u16 lines): all four planes
| of `groups` 16-pixel groups on `lines` lines from `first`.
        .globl  eng_clear_groups
eng_clear_groups:
        move.l  d2,-(sp)
        move.l  8(sp),a0
        move.w  14(sp),d1
        move.w  18(sp),d2
        subq.w  #1,d1
        bmi.s   3f
        subq.w  #1,d2
        bmi.s   3f
        moveq   #0,d0
1:      move.l  a0,a1
        move.w  d1,-(sp)
2:      move.l  d0,(a1)+
        move.l  d0,(a1)+
        dbra    d1,2b
        move.w  (sp)+,d1
        lea     160(a0),a0
        dbra    d2,1b
3:      move.l  (sp)+,d2
        rts
