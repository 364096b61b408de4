<?php
/*
 * The test site has what sites add: a type of post with tags in the REST
 * API (books), one outside it (notes), and a status of its own that
 * WordPress does not list ("hidden", internal as a status registered with
 * a label alone is).
 */
add_action(
	'init',
	function () {
		register_post_type(
			'lumora_book',
			array(
				'label'        => 'Books',
				'public'       => true,
				'show_in_rest' => true,
				'rest_base'    => 'lumora-books',
				'taxonomies'   => array( 'post_tag' ),
			)
		);
		register_post_type(
			'lumora_note',
			array(
				'label'      => 'Notes',
				'public'     => false,
				'taxonomies' => array( 'post_tag' ),
			)
		);
		register_post_status( 'lumora_hidden', array( 'label' => 'Hidden' ) );
	}
);
