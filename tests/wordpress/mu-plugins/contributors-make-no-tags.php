<?php
/*
 * The test site narrows tagging as some sites do: a contributor may put
 * tags on posts but not make new ones. WordPress asks this filter before it
 * looks for an existing tag, so the refusal comes even for a name that
 * exists, as it does on such sites.
 */
add_filter(
	'pre_insert_term',
	function ( $term, $taxonomy ) {
		if ( 'post_tag' === $taxonomy && in_array( 'contributor', wp_get_current_user()->roles, true ) ) {
			return new WP_Error( 'rest_cannot_create', 'Sorry, you are not allowed to create terms in this taxonomy.', array( 'status' => 403 ) );
		}
		return $term;
	},
	10,
	2
);
