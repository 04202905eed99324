# The structured-exception frame of GuardedCall on x86_64.
#
#   int sorvandel_guarded_call(void (*body)(void*), void* context,
#                              TFaultRecord* fault)
#
# calls body(context) and returns 0, or 1 when a structured exception ended
# the body. The frame's unwind data names sorvandel_guard_handler
# (GuardedCallWin32.cpp) as its language handler; the handler copies the
# exception record into *fault and unwinds to sorvandel_guard_landing, where
# the stack pointer is the one of the frame below the pushes again.
#
# The frame saves every nonvolatile register itself and restores them from
# its own slots on both ways out, so that the values the unwinder recovers
# from the foreign frames do not matter. On the way out of a fault it also
# clears pending x87 exceptions and restores the x87 control word and MXCSR,
# which a faulting callee may have left changed.
#
# The stack from %rsp after the prologue (the establisher frame):
#      0..31   home space of the call
#     32       fault (read by the handler)
#     40       MXCSR at entry
#     44       x87 control word at entry
#     48..207  %xmm6..%xmm15
#    208..215  padding
#    216..279  the eight pushed registers, then the return address

        .text
        .p2align 4
        .globl  sorvandel_guarded_call
        .def    sorvandel_guarded_call; .scl 2; .type 32; .endef
        .seh_proc sorvandel_guarded_call
        .seh_handler sorvandel_guard_handler, @except
sorvandel_guarded_call:
        pushq   %rbp
        .seh_pushreg %rbp
        pushq   %rbx
        .seh_pushreg %rbx
        pushq   %rdi
        .seh_pushreg %rdi
        pushq   %rsi
        .seh_pushreg %rsi
        pushq   %r12
        .seh_pushreg %r12
        pushq   %r13
        .seh_pushreg %r13
        pushq   %r14
        .seh_pushreg %r14
        pushq   %r15
        .seh_pushreg %r15
        subq    $216, %rsp
        .seh_stackalloc 216
        movaps  %xmm6, 48(%rsp)
        .seh_savexmm %xmm6, 48
        movaps  %xmm7, 64(%rsp)
        .seh_savexmm %xmm7, 64
        movaps  %xmm8, 80(%rsp)
        .seh_savexmm %xmm8, 80
        movaps  %xmm9, 96(%rsp)
        .seh_savexmm %xmm9, 96
        movaps  %xmm10, 112(%rsp)
        .seh_savexmm %xmm10, 112
        movaps  %xmm11, 128(%rsp)
        .seh_savexmm %xmm11, 128
        movaps  %xmm12, 144(%rsp)
        .seh_savexmm %xmm12, 144
        movaps  %xmm13, 160(%rsp)
        .seh_savexmm %xmm13, 160
        movaps  %xmm14, 176(%rsp)
        .seh_savexmm %xmm14, 176
        movaps  %xmm15, 192(%rsp)
        .seh_savexmm %xmm15, 192
        .seh_endprologue
        movq    %r8, 32(%rsp)
        stmxcsr 40(%rsp)
        fnstcw  44(%rsp)
        movq    %rcx, %rax
        movq    %rdx, %rcx
        callq   *%rax
        xorl    %eax, %eax
        jmp     .Lrestore

        .globl  sorvandel_guard_landing
sorvandel_guard_landing:
        fnclex
        fldcw   44(%rsp)
        ldmxcsr 40(%rsp)
        movl    $1, %eax
.Lrestore:
        movaps  48(%rsp), %xmm6
        movaps  64(%rsp), %xmm7
        movaps  80(%rsp), %xmm8
        movaps  96(%rsp), %xmm9
        movaps  112(%rsp), %xmm10
        movaps  128(%rsp), %xmm11
        movaps  144(%rsp), %xmm12
        movaps  160(%rsp), %xmm13
        movaps  176(%rsp), %xmm14
        movaps  192(%rsp), %xmm15
        addq    $216, %rsp
        popq    %r15
        popq    %r14
        popq    %r13
        popq    %r12
        popq    %rsi
        popq    %rdi
        popq    %rbx
        popq    %rbp
        retq
        .seh_endproc
