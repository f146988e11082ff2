| The engine's machine-level half: entry, supervisor mode, the vertical
| blank and Timer B interrupts, the YM2149 register player, NatFeats and the
| way out. Everything that must run at a fixed moment of the frame is here;
| the drawing is C (engine.c and the effects).
|
| Timer B counts display-enable edges: an interrupt at the end of a
| displayed line writes the next line's colours 0 and 1 from the raster
| table, so bars and gradients change per scanline. Each entry says how
| many lines its colours hold, so still gradients cost an interrupt only
| where a colour changes (an interrupt costs about 200 of the 512 cycles
| of a line).

        .section .text.start,"ax"
        .globl  _start
_start:
        | Supervisor mode: the stub and TOS start us in user mode.
        clr.l   -(sp)
        move.w  #0x20,-(sp)
        trap    #1
        addq.l  #6,sp
        move.w  #0x2700,sr
        lea     stack_top,sp

        | The bss is ours to clear: a loader need not do it.
        lea     __bss_start,a0
        lea     __bss_end,a1
1:      cmp.l   a1,a0
        bhs.s   2f
        clr.w   (a0)+
        bra.s   1b
2:
        | What we change, kept for the way back to a TOS desktop.
        move.l  0x10,saved_vectors
        move.l  0x70,saved_vectors+4
        move.l  0x120,saved_vectors+8
        lea     saved_mfp,a0
        move.b  0xfffffa07,(a0)+
        move.b  0xfffffa09,(a0)+
        move.b  0xfffffa13,(a0)+
        move.b  0xfffffa15,(a0)+
        move.b  0xfffffa17,(a0)+
        move.b  0xfffffa03,(a0)+
        move.b  0xffff8201,(a0)+
        move.b  0xffff8203,(a0)+
        move.b  0xffff8260,(a0)+
        lea     0xffff8240,a1
        lea     saved_palette,a0
        moveq   #15,d0
4:      move.w  (a1)+,(a0)+
        dbra    d0,4b

        | Illegal instructions (a NatFeats call without NatFeats) are
        | stepped over and remembered.
        move.l  #illegal_isr,0x10
        jsr     nf_init

        jsr     eng_main
        | eng_main ends through eng_exit; never here.
3:      bra.s   3b

| void eng_irq_start(void): the vertical blank and Timer B interrupts on.
        .text
        .globl  eng_irq_start
eng_irq_start:
        move.w  #0x2700,sr
        move.b  #0x40,0xfffffa17       | MFP vectors at 0x100, automatic end of interrupt
        clr.b   0xfffffa07             | IERA: all off
        clr.b   0xfffffa09             | IERB: all off (keyboard is polled)
        clr.b   0xfffffa13
        clr.b   0xfffffa15
        clr.b   0xfffffa1b             | Timer B stopped
        bclr    #3,0xfffffa03          | AER: count at the end of a line
        move.l  #timer_b_isr,0x120
        move.l  #vbl_isr,0x70
        bset    #0,0xfffffa07          | Timer B enabled
        bset    #0,0xfffffa13          | and unmasked
        move.w  #0x2300,sr
        rts

| void eng_irq_stop(void)
        .globl  eng_irq_stop
eng_irq_stop:
        move.w  #0x2700,sr
        clr.b   0xfffffa1b
        clr.b   0xfffffa19
        clr.b   0xfffffa07
        clr.b   0xfffffa13
        rts

vbl_isr:
        movem.l d0-d1/a0-a1,-(sp)
        addq.w  #1,eng_vbl_count
        | Timer A counts down from 255 at 12288 Hz through the frame: how
        | much of the frame the main loop used (no interrupt, only read).
        clr.b   0xfffffa19
        move.b  #255,0xfffffa1f
        move.b  #7,0xfffffa19
        | Raster: colours of line 0 now, the rest from Timer B.
        clr.b   0xfffffa1b
        move.l  eng_rast_front,a0
        move.l  (a0)+,0xffff8240
        move.b  (a0),0xfffffa21
        addq.l  #2,a0
        move.l  a0,usp
        move.b  #8,0xfffffa1b
        | Colours 2-15 when the main loop left new ones.
        move.l  eng_pal_pending,d0
        beq.s   1f
        move.l  d0,a0
        lea     0xffff8244,a1
        move.l  (a0)+,(a1)+
        move.l  (a0)+,(a1)+
        move.l  (a0)+,(a1)+
        move.l  (a0)+,(a1)+
        move.l  (a0)+,(a1)+
        move.l  (a0)+,(a1)+
        move.l  (a0)+,(a1)+
        clr.l   eng_pal_pending
1:
        | Music: one frame of 14 bytes, registers 0-12 and then 13, whose
        | 0xFF means "leave the envelope running".
        move.l  eng_mus_ptr,d0
        beq.s   4f
        move.l  d0,a0
        lea     0xffff8800,a1
        moveq   #0,d0
2:      move.b  d0,(a1)
        move.b  (a0)+,2(a1)
        addq.b  #1,d0
        cmp.b   #13,d0
        bne.s   2b
        move.b  (a0)+,d1
        cmp.b   #0xff,d1
        beq.s   3f
        move.b  d0,(a1)
        move.b  d1,2(a1)
3:      cmp.l   eng_mus_end,a0
        blo.s   5f
        move.l  eng_mus_loop,a0
5:      move.l  a0,eng_mus_ptr
4:      movem.l (sp)+,d0-d1/a0-a1
        rte

| The raster pointer lives in the user stack pointer: we never run in user
| mode, and `move usp` is the quickest place to keep it.
| Each entry: colours 0 and 1, then the number of lines until the next
| entry (a byte and a pad byte); stopping the timer lets the new count
| start at once.
timer_b_isr:
        move.l  a0,-(sp)
        move.l  usp,a0
        move.l  (a0)+,0xffff8240.w
        clr.b   0xfffffa1b.w
        move.b  (a0),0xfffffa21.w
        move.b  #8,0xfffffa1b.w
        addq.l  #2,a0
        move.l  a0,usp
        move.l  (sp)+,a0
        rte

illegal_isr:
        addq.l  #2,2(sp)
        move.b  #1,nf_missing
        moveq   #0,d0
        rte

| NatFeats: look up the two features we use once.
nf_init:
        pea     nf_name_stderr
        jsr     nf_id
        addq.l  #4,sp
        move.l  d0,nf_stderr_id
        pea     nf_name_exit
        jsr     nf_id
        addq.l  #4,sp
        move.l  d0,nf_exit_id
        rts

nf_id:
        moveq   #0,d0
        tst.b   nf_missing
        bne.s   1f
        move.l  4(sp),-(sp)
        subq.l  #4,sp
        .word   0x7300
        addq.l  #8,sp
        tst.b   nf_missing
        beq.s   1f
        moveq   #0,d0
1:      rts

| void eng_print(const char* text): to the emulator's stderr, when it can.
        .globl  eng_print
eng_print:
        move.l  nf_stderr_id,d0
        beq.s   1f
        move.l  4(sp),-(sp)
        move.l  d0,-(sp)
        subq.l  #4,sp
        .word   0x7301
        lea     12(sp),sp
1:      rts

| void eng_exit(void): the chip silent, then out with code 0: the NatFeats
| exit ends the emulator, else Pterm0 returns to whatever started us.
        .globl  eng_exit
eng_exit:
        move.w  #0x2700,sr
        lea     0xffff8800,a1
        move.b  #8,(a1)
        clr.b   2(a1)
        move.b  #9,(a1)
        clr.b   2(a1)
        move.b  #10,(a1)
        clr.b   2(a1)
        move.b  #7,(a1)
        move.b  #0xff,2(a1)
        move.l  nf_exit_id,d0
        beq.s   1f
        clr.l   -(sp)
        move.l  d0,-(sp)
        subq.l  #4,sp
        .word   0x7301
        lea     12(sp),sp
1:      | Without NatFeats a TOS takes over again: give back what we took.
        lea     saved_mfp,a0
        move.b  (a0)+,0xfffffa07
        move.b  (a0)+,0xfffffa09
        move.b  (a0)+,0xfffffa13
        move.b  (a0)+,0xfffffa15
        move.b  (a0)+,0xfffffa17
        move.b  (a0)+,0xfffffa03
        move.b  (a0)+,0xffff8201
        move.b  (a0)+,0xffff8203
        move.b  (a0)+,0xffff8260
        lea     0xffff8240,a1
        lea     saved_palette,a0
        moveq   #15,d0
3:      move.w  (a0)+,(a1)+
        dbra    d0,3b
        move.l  saved_vectors,0x10
        move.l  saved_vectors+4,0x70
        move.l  saved_vectors+8,0x120
        move.w  #0x2300,sr
        clr.w   -(sp)
        trap    #1
2:      bra.s   2b

        .section .rodata
nf_name_stderr: .asciz "NF_STDERR"
nf_name_exit:   .asciz "NF_EXIT"

        .bss
        .even
        .globl  eng_vbl_count, eng_rast_front, eng_pal_pending
        .globl  eng_mus_ptr, eng_mus_end, eng_mus_loop
eng_vbl_count:  .space 2
eng_rast_front: .space 4
eng_pal_pending: .space 4
eng_mus_ptr:    .space 4
eng_mus_end:    .space 4
eng_mus_loop:   .space 4
nf_stderr_id:   .space 4
nf_exit_id:     .space 4
nf_missing:     .space 2
saved_vectors:  .space 12
saved_palette:  .space 32
saved_mfp:      .space 10
        .space  4096
stack_top:
