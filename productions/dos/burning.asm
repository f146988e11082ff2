; Burning Bytes (1996): Morvane's PC production. A fire in VGA mode 13h with
; the title above it, a wavy scroller and AdLib music; Escape goes back to
; DOS. Built with nasm into BURNING.COM; burn_data.inc (palette, font,
; texts, title, music) is written by burn_gen at build time.
;
; Memory: this program's 64 KB segment holds the code, the tables and the
; heat field; the 64000-byte picture is drawn in the next 64 KB and copied to
; the screen as the vertical retrace begins, so the screen is never drawn on
; while it is being built. The music plays from the timer interrupt at 70 Hz, so it keeps its
; tempo even on a machine too slow for 70 frames a second.

        cpu 386
        org 100h

        section .data                   ; placed after the code by nasm
%include "burn_data.inc"

        section .text

PIT_DIV         equ 17045               ; 1193182 Hz / 70
BACK_OFFSET     equ 1000h               ; paragraphs from our segment to the picture's
BACK_PARAS      equ 0FA0h               ; 64000 bytes
FIRE_CELLS      equ FIRE_W * (FIRE_ROWS + 2)
SCREEN_W        equ 320
VGA_SEG         equ 0A000h
KEY_ESCAPE      equ 27

start:
        cld
        mov ax, cs
        add ax, BACK_OFFSET
        mov [back_seg], ax
        add ax, BACK_PARAS
        cmp ax, [2]                     ; the PSP names the first segment past our memory
        ja no_memory

        mov di, fire                    ; ES = DS = CS in a .COM
        mov cx, FIRE_CELLS
        xor al, al
        rep stosb

        mov ax, 13h
        int 10h
        mov dx, 3C8h                    ; the whole palette from colour 0
        xor al, al
        out dx, al
        inc dx
        mov si, palette
        mov cx, 768
        rep outsb

        mov ax, 3508h                   ; the BIOS timer handler, chained at 18.2 Hz
        int 21h
        mov [old_timer], bx
        mov [old_timer + 2], es
        cli
        mov ax, 2508h
        mov dx, timer
        int 21h
        mov al, 36h                     ; channel 0, mode 3, at 70 Hz
        out 43h, al
        mov ax, PIT_DIV
        out 40h, al
        mov al, ah
        out 40h, al
        sti

main_loop:
        call fire_feed
        call fire_step
        mov es, [back_seg]
        call fire_show
        call draw_overlay
        call draw_scroller
        call wait_retrace
        call roll_word_colours
        call present
        inc word [frames]
        mov ah, 1                       ; a key waiting?
        int 16h
        jz main_loop
        xor ah, ah
        int 16h
        cmp al, KEY_ESCAPE
        jne main_loop

        cli                             ; the BIOS timer again, at its own rate
        mov al, 36h
        out 43h, al
        xor al, al
        out 40h, al
        out 40h, al
        push ds
        lds dx, [old_timer]
        mov ax, 2508h
        int 21h
        pop ds
        sti
        call opl_silence
        mov ax, 3
        int 10h
        mov ax, 4C00h
        int 21h

no_memory:
        mov dx, msg_memory
        mov ah, 9
        int 21h
        mov ax, 4C01h
        int 21h

; ---- the fire -------------------------------------------------------------

; The two hidden rows under the field get new random heat every frame, in
; pairs of cells so the flames come out broad. The cells under the word get
; heat 32-127 at random, so flames flicker up from the letters.
fire_feed:
        mov di, fire + FIRE_ROWS * FIRE_W
        mov cx, FIRE_W
.seed:  call rand
        mov bl, HEAT_MAX
        test al, 3
        jnz .hot
        mov bl, ah
        and bl, 31
.hot:   mov bh, bl
        mov [di], bx
        add di, 2
        loop .seed
        mov si, word_cells
        mov cx, WORD_CELLS
.word:  lodsw
        mov bx, ax
        call rand
        and al, HEAT_MAX
        or al, 32
        mov [fire + bx], al
        loop .word
        ret

; Every cell becomes the mean of the three cells below it and the one under
; those, cooled: heat rises and spreads while it dies away. Four cells at a
; time in one 32-bit register: heat stays below 128, so the sum of two cells
; fits a byte and no carry crosses into the next cell. Halving each pair
; before adding rounds down, which cools by about one step; FIRE_COOL steps
; more are taken off each cell that has them.
fire_step:
        mov si, fire
        mov cx, FIRE_ROWS * FIRE_W / 4
.four:  mov eax, [si + FIRE_W - 1]
        add eax, [si + FIRE_W + 1]
        mov edx, [si + FIRE_W]
        add edx, [si + 2 * FIRE_W]
        shr eax, 1
        and eax, 7F7F7F7Fh
        shr edx, 1
        and edx, 7F7F7F7Fh
        add eax, edx
        shr eax, 1
        and eax, 7F7F7F7Fh
%rep FIRE_COOL
        mov edx, eax                    ; 1 in each byte that is above 0
        add edx, 7F7F7F7Fh
        shr edx, 7
        and edx, 01010101h
        sub eax, edx
%endrep
        mov [si], eax
        add si, 4
        loop .four
        ret

; The field into the picture (ES), each cell as 2 x 2 pixels.
fire_show:
        mov si, fire
        xor di, di
        mov dx, FIRE_ROWS
.row:   mov cx, FIRE_W
.cell:  lodsb
        mov ah, al
        stosw
        loop .cell
        push ds                         ; the second line repeats the first
        push si
        push es
        pop ds
        lea si, [di - SCREEN_W]
        mov cx, SCREEN_W / 4
        rep movsd
        pop si
        pop ds
        dec dx
        jnz .row
        ret

; ---- title and scroller ---------------------------------------------------

draw_overlay:
        mov si, overlay_runs
.run:   lodsw
        cmp ax, 0FFFFh
        je .done
        mov di, ax
        lodsb
        movzx cx, al
        rep movsb
        jmp .run
.done:  ret

; 16-pixel letters (the house font doubled), each screen column lifted by
; the wave, with a shadow two pixels to the right and below.
draw_scroller:
        mov si, [scroll_at]
        mov dl, [scroll_sub]
        xor bp, bp                      ; screen column
.col:   movzx bx, byte [si]
        shl bx, 3
        movzx ax, dl
        shr ax, 1
        add bx, ax
        mov ah, [font_cols + bx]
        test ah, ah
        jz .next
        mov bx, bp
        add bx, bx
        add bl, [wave_phase]
        xor bh, bh
        movzx di, byte [wave + bx]
        add di, SCROLL_Y
        imul di, di, SCREEN_W
        add di, bp
        mov bl, PAL_SCROLL
        mov cx, 8
.bit:   shr ah, 1
        jnc .blank
        mov byte [es:di + 2 * SCREEN_W + 2], PAL_SCROLL_SHADOW
        mov byte [es:di + 3 * SCREEN_W + 2], PAL_SCROLL_SHADOW
        mov [es:di], bl
        inc bl
        mov [es:di + SCREEN_W], bl
        dec bl
.blank: add bl, 2
        add di, 2 * SCREEN_W
        loop .bit
.next:  inc dl
        cmp dl, 16
        jb .same
        xor dl, dl
        call next_letter
.same:  inc bp
        cmp bp, SCREEN_W
        jb .col

        add byte [wave_phase], 3
        mov al, [scroll_sub]
        add al, 2
        cmp al, 16
        jb .keep
        sub al, 16
        mov si, [scroll_at]
        call next_letter
        mov [scroll_at], si
.keep:  mov [scroll_sub], al
        ret

; SI to the next letter of the text, round to its start after the end.
next_letter:
        inc si
        cmp byte [si], 0FFh
        jne .ok
        mov si, scroll_text
.ok:    ret

; ---- screen ---------------------------------------------------------------

wait_retrace:
        mov dx, 3DAh
.in:    in al, dx                       ; let a retrace in progress end
        test al, 8
        jnz .in
.out:   in al, dx
        test al, 8
        jz .out
        ret

; The word's colours move up one row every second frame: entry r shows
; colour (r + phase) of the word's round of colours.
roll_word_colours:
        mov dx, 3C8h
        mov al, PAL_WORD
        out dx, al
        inc dx
        movzx bx, byte [word_phase]
        shr bx, 1
        mov cx, WORD_COLOURS
.entry: and bx, WORD_COLOURS - 1
        imul si, bx, 3
        add si, palette + 3 * PAL_WORD
        outsb
        outsb
        outsb
        inc bx
        loop .entry
        add byte [word_phase], 1
        and byte [word_phase], 2 * WORD_COLOURS - 1
        ret

present:
        push ds
        push es
        mov ds, [back_seg]
        push VGA_SEG
        pop es
        xor si, si
        xor di, di
        mov cx, 64000 / 4
        rep movsd
        pop es
        pop ds
        ret

; 16-bit xorshift (7, 9, 8): AX = next number. Uses DX.
rand:
        mov ax, [seed]
        mov dx, ax
        shl dx, 7
        xor ax, dx
        mov dx, ax
        shr dx, 9
        xor ax, dx
        mov dx, ax
        shl dx, 8
        xor ax, dx
        mov [seed], ax
        ret

; ---- music ----------------------------------------------------------------

; 70 Hz: one tick of the tune; every 3.84 ticks the BIOS handler runs too, so
; the clock of DOS keeps its 18.2 Hz.
timer:
        push ax
        push cx
        push dx
        push si
        push ds
        push cs
        pop ds
        cld
        call music_tick
        add word [timer_share], PIT_DIV
        jc .bios
        mov al, 20h                     ; end of interrupt
        out 20h, al
        pop ds
        pop si
        pop dx
        pop cx
        pop ax
        iret
.bios:  pop ds
        pop si
        pop dx
        pop cx
        pop ax
        jmp far [cs:old_timer]

; The tune is steps of: count, count x (register, value), ticks to wait;
; a count of 0FFh goes back to the loop.
music_tick:
        dec byte [music_wait]
        jnz .done
        mov si, [music_at]
.step:  lodsb
        cmp al, 0FFh
        jne .writes
        mov si, tune_loop
        jmp .step
.writes:
        movzx cx, al
        jcxz .wait
.write: lodsw
        call opl_write
        loop .write
.wait:  lodsb
        mov [music_wait], al
        mov [music_at], si
.done:  ret

; AL = register, AH = value; the chip needs a moment after each.
opl_write:
        mov dx, 388h
        out dx, al
        times 6 in al, dx
        inc dx
        mov al, ah
        out dx, al
        dec dx
        times 35 in al, dx
        ret

; Every key released and every operator at its quietest.
opl_silence:
        mov bl, 0B0h
.key:   mov al, bl
        xor ah, ah
        call opl_write
        inc bl
        cmp bl, 0B9h
        jb .key
        mov bl, 40h
.level: mov al, bl
        mov ah, 3Fh
        call opl_write
        inc bl
        cmp bl, 56h
        jb .level
        ret

; ---- data -----------------------------------------------------------------

        section .data
back_seg        dw 0
old_timer       dd 0
timer_share     dw 0
frames          dw 0
seed            dw 1996h
scroll_at       dw scroll_text
scroll_sub      db 0
wave_phase      db 0
word_phase      db 0
music_at        dw tune
music_wait      db 1
msg_memory      db "Burning Bytes needs 128 KB of free memory.", 13, 10, "$"

        section .bss
fire:   resb FIRE_CELLS
